// Self-registration of the module: its type library, then its six classes, in the per-user
// registry of the component runtime.
#pragma once

#include <string>

#include "vomcom/automation.h"

namespace vomtelx {

// Writes the type library's keys, then every class's keys, as one batch: under the registry's
// lock from the first change to the last, all written or none (a registration of another copy
// of the module at the same time comes wholly before or wholly after).
// S_OK; SELFREG_E_TYPELIB when the type library's keys cannot be written (no class is tried),
// or when the registry cannot be written at all; SELFREG_E_CLASS when the classes' keys cannot
// be written.
HRESULT RegisterModule(const std::string& modulePath);

// Removes the type library's keys, then the classes' CLSID and ProgID keys, as one batch; the
// same results.
HRESULT UnregisterModule();

// The absolute path of the file that holds this code (the module, or the program it is
// linked into); empty when it cannot be told.
std::string ThisModulePath();

}  // namespace vomtelx
