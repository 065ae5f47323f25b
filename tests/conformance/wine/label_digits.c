/* The score as the Windows program draws it, for the replay to read the label by: each
 * number of a range drawn with GDI as the game's painter draws its score label at 96 dpi
 * (MS Sans Serif, 18 points, white on black, from the box's top-left, wrapped at its
 * width), printed one line a number: the number, a space, and the label's box row by
 * row as 1 (lit) and 0 (dark).
 * Usage: label_digits.exe <first> <last> */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

enum { kWidth = 81, kHeight = 33, kFontPixels = 24 };

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: label_digits.exe <first> <last>\n");
        return 2;
    }
    const int first = atoi(argv[1]);
    const int last = atoi(argv[2]);
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = CreateCompatibleDC(NULL);
    HFONT font = CreateFontW(-kFontPixels, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    if (bitmap == NULL || dc == NULL || font == NULL) {
        fprintf(stderr, "label_digits: no bitmap, DC or font\n");
        return 1;
    }
    SelectObject(dc, bitmap);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const unsigned char* pixels = bits;
    for (int n = first; n <= last; ++n) {
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        wchar_t text[16];
        const int length = swprintf(text, 16, L"%d", n);
        RECT box = all;
        DrawTextW(dc, text, length, &box, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        GdiFlush();
        printf("%d ", n);
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const unsigned char* p = pixels + 4 * i;
            putchar(p[0] + p[1] + p[2] > 384 ? '1' : '0');
        }
        putchar('\n');
    }
    return 0;
}
