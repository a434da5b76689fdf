/*
 * Registers and unregisters the module by building two lists of registry changes and applying them
 * inside one VcRegBegin/VcRegCommit batch. The first list holds the type library's version keys.
 * The second holds each class's CLSID and ProgID keys. The first failing change aborts the whole
 * batch. ThisModulePath finds the file holding this code through dladdr and realpath.
 */
#include "vomtel_ocx/module/registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "vomtel_ocx/module/module_ids.h"

namespace vomtelx {
namespace {

std::string GuidText(const GUID& guid) {
  char text[39];
  VcGuidToText(guid, text);
  return text;
}

// A set of registry changes, made inside a batch that the caller holds open.
class RegistryChanges {
 public:
  void Set(std::string key, const char* name, std::string value) {
    writes_.push_back({std::move(key), name, std::move(value)});
  }
  void Delete(std::string key) { deletes_.push_back(std::move(key)); }
  // Deleted after the other deletions when it is left with no key below it and no default
  // value (the one value such a key holds).
  void DeleteIfEmpty(std::string key) { deletesIfEmpty_.push_back(std::move(key)); }

  bool Apply() const {
    // Tree deletions come first, so a parent queued with DeleteIfEmpty is checked only after its
    // queued children are gone.
    for (const std::string& key : deletes_) {
      if (FAILED(VcRegDeleteTree(key.c_str()))) return false;
    }
    for (const std::string& key : deletesIfEmpty_) {
      char below[2];
      // The two-byte buffer is only big enough to probe for a subkey at index 0. VC_E_MOREDATA
      // means one exists but its name did not fit, so it is not treated as a failure.
      const HRESULT subkey = VcRegEnumKey(key.c_str(), 0, below, sizeof below);
      const HRESULT value = VcRegGetValue(key.c_str(), nullptr, nullptr, 0);
      if (FAILED(subkey) && subkey != VC_E_MOREDATA) return false;
      // The key is removed only when the enumeration gives S_FALSE and the default value lookup
      // gives VC_E_NOTFOUND; any other answer keeps it. For example, a remaining "2.0" version
      // keeps the TypeLib key.
      if (subkey != S_FALSE || value != VC_E_NOTFOUND) continue;
      if (FAILED(VcRegDeleteTree(key.c_str()))) return false;
    }
    for (const Write& w : writes_) {
      if (FAILED(VcRegSetValue(w.key.c_str(), w.name, w.value.c_str()))) return false;
    }
    return true;
  }

 private:
  struct Write {
    std::string key;
    const char* name;
    std::string value;
  };
  std::vector<Write> writes_;
  std::vector<std::string> deletes_;
  std::vector<std::string> deletesIfEmpty_;
};

std::string LibKey() { return std::string("TypeLib\\") + kLibIdText; }

std::string VersionKey() { return LibKey() + "\\1.0"; }

std::string ClassKey(const ModuleClass& c) { return "CLSID\\" + GuidText(c.clsid); }

// "/opt/m/lib.so" gives "/opt/m", "lib.so" gives "." and "/lib.so" gives "".
std::string Directory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void AddTypeLibrary(RegistryChanges& changes, const std::string& modulePath) {
  changes.Set(VersionKey(), nullptr, kLibHelpString);
  changes.Set(VersionKey() + "\\0\\linux64", nullptr, modulePath);
  changes.Set(VersionKey() + "\\FLAGS", nullptr, "0");
  changes.Set(VersionKey() + "\\HELPDIR", nullptr, Directory(modulePath));
}

void AddClass(RegistryChanges& changes, const ModuleClass& c, const std::string& modulePath) {
  const std::string key = ClassKey(c);
  changes.Set(key, nullptr, c.typeName);
  changes.Set(key + "\\InprocServer32", nullptr, modulePath);
  changes.Set(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  changes.Set(key + "\\ProgID", nullptr, c.progId);
  // Only control classes get the Control, ToolboxBitmap32, MiscStatus, TypeLib and Version
  // subkeys. The bitmap value reads like "path, 5".
  if (c.kind == ClassKind::kControl) {
    changes.Set(key + "\\Control", nullptr, "");
    changes.Set(key + "\\ToolboxBitmap32", nullptr, modulePath + ", " + std::to_string(c.bitmap));
    changes.Set(key + "\\MiscStatus", nullptr, "0");
    changes.Set(key + "\\MiscStatus\\1", nullptr, std::to_string(kMiscStatus));
    changes.Set(key + "\\TypeLib", nullptr, kLibIdText);
    changes.Set(key + "\\Version", nullptr, "1.0");
  }
  // The top-level ProgID key maps the name back to the class's CLSID.
  changes.Set(c.progId, nullptr, c.typeName);
  changes.Set(std::string(c.progId) + "\\CLSID", nullptr, GuidText(c.clsid));
}

// The type library's changes, then the classes', in one batch: the registry's lock is held
// from the first to the last, and nothing is written unless all are made.
HRESULT CommitBoth(const RegistryChanges& typeLibrary, const RegistryChanges& classes) {
  // A batch that cannot be opened is reported as SELFREG_E_TYPELIB.
  if (FAILED(VcRegBegin())) return SELFREG_E_TYPELIB;
  // The nested conditional short-circuits, so classes are applied only after the type library's
  // changes have all succeeded.
  HRESULT hr = !typeLibrary.Apply() ? SELFREG_E_TYPELIB
               : !classes.Apply()   ? SELFREG_E_CLASS
                                    : S_OK;
  if (FAILED(hr)) {
    VcRegAbort();
    return hr;
  }
  // A failed commit is also reported as SELFREG_E_TYPELIB.
  return SUCCEEDED(VcRegCommit()) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace

HRESULT RegisterModule(const std::string& modulePath) {
  RegistryChanges typeLibrary;
  AddTypeLibrary(typeLibrary, modulePath);
  RegistryChanges classes;
  for (const ModuleClass& c : kModuleClasses) AddClass(classes, c, modulePath);
  return CommitBoth(typeLibrary, classes);
}

HRESULT UnregisterModule() {
  // The version registered; another version of the library keeps its entries.
  RegistryChanges typeLibrary;
  typeLibrary.Delete(VersionKey());
  // The library's key goes only when no other version or default value is left below it.
  typeLibrary.DeleteIfEmpty(LibKey());
  RegistryChanges classes;
  for (const ModuleClass& c : kModuleClasses) {
    classes.Delete(ClassKey(c));
    classes.Delete(c.progId);
  }
  return CommitBoth(typeLibrary, classes);
}

std::string ThisModulePath() {
  Dl_info info{};
  // The address of this function locates whichever loaded file contains it; dladdr returns 0 when
  // no loaded object holds the address.
  if (dladdr(reinterpret_cast<const void*>(&ThisModulePath), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  char resolved[PATH_MAX];
  // When realpath fails, the unresolved name that dladdr reported is returned, and it may be
  // relative.
  if (realpath(info.dli_fname, resolved) == nullptr) return info.dli_fname;
  return resolved;
}

}  // namespace vomtelx
