/* A stand-in for xinput1_4.dll that plays the pads a test scripts: put in the Wine
 * prefix's system folder in place of Wine's own (where the game looks for it, and
 * nowhere else) and chosen with WINEDLLOVERRIDES=xinput1_4=n,b, it answers
 * XInputGetState from pads.txt in the folder BRELLIX_SCRIPTED_PADS names (a Windows
 * path), which the test rewrites as it goes: one line a connected pad, "slot buttons
 * stick-x" (buttons as XInput's mask, in hex). Slots without a line are empty, and
 * every slot is, without the variable: a game of another test that finds the DLL
 * still there sees no pads, as with Wine's own. Each call is counted in calls.txt
 * beside pads.txt, "calls-to-slot-0 ... calls-to-slot-3", for the test to see how
 * often the game asks. */
#include <windows.h>
#include <xinput.h>

#include <stdio.h>
#include <string.h>

static char folder[MAX_PATH];
static unsigned long calls[XUSER_MAX_COUNT];
static DWORD packet;

/* True once the folder is known. */
static int findFolder(void) {
    DWORD length;
    if (folder[0] != '\0') {
        return 1;
    }
    length = GetEnvironmentVariableA("BRELLIX_SCRIPTED_PADS", folder, MAX_PATH - 1);
    if (length == 0 || length >= MAX_PATH - 1) {
        folder[0] = '\0';
        return 0;
    }
    if (folder[length - 1] != '\\') {
        folder[length] = '\\';
        folder[length + 1] = '\0';
    }
    return 1;
}

static FILE *openInFolder(const char *name, const char *mode) {
    char path[MAX_PATH * 2];
    snprintf(path, sizeof path, "%s%s", folder, name);
    return fopen(path, mode);
}

static void countCall(DWORD slot) {
    FILE *out;
    ++calls[slot];
    out = openInFolder("calls.txt", "w");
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
    if (!findFolder()) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    countCall(slot);
    in = openInFolder("pads.txt", "r");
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
