#pragma once
// The media layer's filters (the file source, the AVI splitter and decompressor, the video renderer)
// come with a module of the program's own, morvane-media.so: the program does not link FFmpeg,
// libjpeg-turbo or SDL, whose loading and initialisation would take a tenth of a second before the
// dialog appears. The COM runtime loads the module when one of its classes is first created, or
// in the background once the dialog is up. The graph manager, which needs none of them, is linked
// into the program (this library carries its registration).
//
// The program looks for the module next to itself, then in MORVANE_MEDIA_DIR relative to itself
// (where the install rules put it). Without the module no filter can be created: the graph's first
// stage, adding the file's source, fails, and the player says so.

// Makes the module known to the COM runtime as the server of the media classes (once): from then
// on the first creation of one of them loads it, or CoStartLoadingInprocServers loads it in the
// background so that the first clip starts as fast as when the media layer was linked in.
void RegisterMediaServer();
