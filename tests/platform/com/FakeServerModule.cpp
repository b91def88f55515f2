// An in-process server as small as one can be: loading it registers one class, as loading the media
// module registers the filters. It links no runtime of its own: the registrar is the test program's.

#include "FakeServer.h"
#include "platform/com/ComRuntime.h"

namespace {

const ComClassRegistrar kServed({{CLSID_ServedByModule, u"Served by a module", CATEGORY_ServedByModule,
                                  CLSCTX_INPROC_SERVER, [](REFIID, void** out) {
                                      *out = nullptr;
                                      return E_NOTIMPL;  // tells "created through the module" apart
                                  }}});

}  // namespace
