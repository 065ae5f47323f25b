/* A stranger's DLL: copied under the name of a system DLL the game uses (winmm.dll,
 * xinput1_4.dll) into a folder where Windows' own search order would find it before
 * the system's, it leaves "<its file name>.ran" beside itself the moment it is
 * loaded. It has the functions the game calls of those DLLs, so that a game that
 * took it would play on and the marker be the only sign. */
/* Without the multimedia header, whose declarations of the functions are imports. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    char path[MAX_PATH + 8];
    DWORD length;
    HANDLE marker;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    length = GetModuleFileNameA(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return TRUE;
    }
    snprintf(path + length, sizeof path - length, ".ran");
    marker = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (marker != INVALID_HANDLE_VALUE) {
        CloseHandle(marker);
    }
    return TRUE;
}

__declspec(dllexport) UINT WINAPI timeBeginPeriod(UINT period) {
    (void)period;
    return 0; /* TIMERR_NOERROR */
}

__declspec(dllexport) UINT WINAPI timeEndPeriod(UINT period) {
    (void)period;
    return 0;
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, void *state) {
    (void)slot;
    (void)state;
    return ERROR_DEVICE_NOT_CONNECTED;
}
