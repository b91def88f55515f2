#pragma once
// The runtime half of COM: per-thread initialisation and object creation through a class registry.
//
// The registry is a runtime table, in registration order. It starts out with the classes that the
// libraries implementing them made known through a ComClassRegistrar; this runtime itself knows no
// class. Anyone may add or take out classes at any time (that is how a host puts its own renderer
// first, or withdraws a filter); creation sees the table as it is at the call.
//
// Classes may also come with an in-process server: a module whose registrar registers them when it
// is loaded. A program names the module and the classes and categories it serves; the first
// creation of such a class that is not registered yet, and the first listing of such a category,
// load the module. Each module is loaded at most once per process, and a caller that meets a load
// in progress waits for it. Until then nothing of the module (nor the libraries it brings in) costs
// the program anything.

#include <functional>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"

// Creates one object and asks it for `iid`, storing the result in `object`.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

struct ClassEntry {
    CLSID clsid;
    std::u16string name;   // friendly name, used when a graph adds an instance on its own
    GUID category;         // e.g. CLSID_VideoRendererCategory; GUID_NULL for none
    DWORD contexts;        // the CLSCTX_ values the class is served in
    ClassFactory factory;
};

// Initialisation is counted per thread: the first call on a thread answers S_OK, every further
// one S_FALSE, and each is balanced by one CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// How many CoInitialize calls of the calling thread are not yet balanced.
int CoInitializeDepth();

// CO_E_NOTINITIALIZED on a thread without CoInitialize, REGDB_E_CLASSNOTREG when no registered
// class matches both `clsid` and one of `contexts`, CLASS_E_NOAGGREGATION for an outer object.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD contexts, REFIID iid, void** object);

// Adds `entry` at the end of the table, replacing an entry of the same class in place.
void CoRegisterClass(ClassEntry entry);
// Takes the class out of the table; false when it was not there.
bool CoRevokeClass(REFCLSID clsid);
// The registered classes of `category`, in table order.
std::vector<ClassEntry> CoClassesOfCategory(REFGUID category);
// Restores the table to the classes made known through registrars, in their order.
void CoResetClassRegistry();

// A module that registers classes when loaded, and what it serves. The places to look for it are
// tried in order; the first that loads is the server.
struct InprocServer {
    std::vector<std::string> candidates;
    std::vector<CLSID> classes;
    std::vector<GUID> categories;
};

// Makes the server known. Its classes are created through it only while they are not registered.
void CoRegisterInprocServer(InprocServer server);
// Begins loading every known server on a thread of its own and returns at once; the process waits
// for that load when it exits. Creation on other threads meanwhile waits for the load it needs.
void CoStartLoadingInprocServers();

// A library that implements classes defines one of these at namespace scope: its construction,
// during static initialisation, appends `entries` to the classes every table starts out with. The
// library must then be linked whole, since nothing else refers to the file that holds it.
class ComClassRegistrar {
public:
    explicit ComClassRegistrar(std::vector<ClassEntry> entries);
};
