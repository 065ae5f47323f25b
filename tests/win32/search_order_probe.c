/* The control of the test of where zarnok.exe takes its DLLs from: a program that
 * asks for winmm and xinput1_4 by name alone, as a careless one does, and so by
 * Windows' standard search order, whose first place is the program's own folder. */
#include <windows.h>

int main(void) {
    LoadLibraryW(L"winmm.dll");
    LoadLibraryW(L"xinput1_4.dll");
    return 0;
}
