/* A stand-in for xinput1_4.dll that plays the pads a test scripts: put beside a copy
 * of zarnok.exe and chosen with WINEDLLOVERRIDES=xinput1_4=n, it answers
 * XInputGetState from pads.txt in its own folder, which the test rewrites as it goes:
 * one line a connected pad, "slot buttons stick-x" (buttons as XInput's mask, in
 * hex). Slots without a line are empty. Each call is counted in calls.txt beside
 * it, "calls-to-slot-0 ... calls-to-slot-3", for the test to see how often the game
 * asks. */
#include <windows.h>
#include <xinput.h>

#include <stdio.h>
#include <string.h>

static char folder[MAX_PATH];
static unsigned long calls[XUSER_MAX_COUNT];
static DWORD packet;

static void findFolder(void) {
    HMODULE self = NULL;
    char *slash;
    if (folder[0] != '\0') {
        return;
    }
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(void *)&findFolder, &self);
    GetModuleFileNameA(self, folder, MAX_PATH);
    slash = strrchr(folder, '\\');
    if (slash != NULL) {
        slash[1] = '\0';
    }
}

static FILE *openBeside(const char *name, const char *mode) {
    char path[MAX_PATH * 2];
    snprintf(path, sizeof path, "%s%s", folder, name);
    return fopen(path, mode);
}

static void countCall(DWORD slot) {
    FILE *out;
    ++calls[slot];
    out = openBeside("calls.txt", "w");
    if (out != NULL) {
        fprintf(out, "%lu %lu %lu %lu\n", calls[0], calls[1], calls[2], calls[3]);
        fclose(out);
    }
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE *state) {
    FILE *in;
    unsigned int padSlot = 0;
    unsigned int buttons = 0;
    int stickX = 0;
    DWORD answer = ERROR_DEVICE_NOT_CONNECTED;
    if (slot >= XUSER_MAX_COUNT || state == NULL) {
        return ERROR_BAD_ARGUMENTS;
    }
    findFolder();
    countCall(slot);
    in = openBeside("pads.txt", "r");
    if (in == NULL) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    while (fscanf(in, "%u %x %d", &padSlot, &buttons, &stickX) == 3) {
        if (padSlot == slot) {
            memset(state, 0, sizeof *state);
            state->dwPacketNumber = ++packet;
            state->Gamepad.wButtons = (WORD)buttons;
            state->Gamepad.sThumbLX = (SHORT)stickX;
            answer = ERROR_SUCCESS;
            break;
        }
    }
    fclose(in);
    return answer;
}
