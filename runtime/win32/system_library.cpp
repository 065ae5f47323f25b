/*
 * Narrows DLL lookup to the system folder, for the whole process and for each explicit load.
 */
#include "runtime/win32/system_library.h"

namespace runtime::win32 {

void searchSystemFolderOnly() {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

LibraryHandle loadSystemLibrary(const wchar_t* name) {
    return LibraryHandle(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

}  // namespace runtime::win32
