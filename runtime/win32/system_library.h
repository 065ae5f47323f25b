#pragma once
#include <windows.h>

#include "runtime/win32/handles.h"

namespace runtime::win32 {

// The DLLs of Windows' own that the program uses but that Windows does not keep among
// its Known DLLs (winmm, xinput1_4) are loaded here, when they are needed, from the
// system folder and nowhere else: not from the program's folder, the current one or
// the PATH, where anyone's file of the same name could be. The program imports only
// Known DLLs, which Windows itself takes from the system folder.

// Makes the system folder the only place any DLL of the process is looked for from
// now on, the system's own DLLs' loads included. The first thing the program does.
void searchSystemFolderOnly();

// The system's DLL of that name; empty when the system has none.
LibraryHandle loadSystemLibrary(const wchar_t* name);

// A function of a DLL loaded so, as the type it is called through; nullptr when the
// DLL is not there or has no function of that name.
template <typename Function>
Function systemFunction(const LibraryHandle& library, const char* name) {
    if (!library) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
}

}  // namespace runtime::win32
