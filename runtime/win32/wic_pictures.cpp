/*
 * Turns the bytes of an image file into a 32-bit GDI bitmap already selected into a memory DC.
 * PictureDecoder opens COM and one WIC factory, and each decode builds a fresh chain from it:
 * stream, decoder, first frame, pixel converter. The converted rows go straight into the bitmap
 * that blankPicture makes, and a failing step ends the decode with std::runtime_error.
 */
#include "runtime/win32/wic_pictures.h"

#include <objbase.h>
#include <wincodec.h>

#include <stdexcept>
#include <string>

namespace runtime::win32 {

namespace {

// Success codes other than S_OK pass too. The code is printed in unsigned decimal: E_FAIL
// (0x80004005) reads 2147500037.
void check(HRESULT result, const char* what) {
    if (FAILED(result)) {
        throw std::runtime_error(std::string(what) + " failed (HRESULT " +
                                 std::to_string(static_cast<unsigned long>(result)) + ")");
    }
}

}  // namespace

DecodedPicture::~DecodedPicture() {
    // This body runs before the members are destroyed, so the bitmap is out of the DC by the time
    // it is deleted; GDI wants no object deleted while selected.
    if (dc && previous != nullptr) {
        SelectObject(dc.get(), previous);
    }
}

// The address given through `pixels` lies inside the bitmap's own memory, so it is good only while
// that bitmap lives.
DecodedPicture blankPicture(int width, int height, void** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as WIC gives it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    DecodedPicture picture;
    picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture.bitmap || bits == nullptr) {
        throw std::runtime_error("no memory for a picture");
    }
    picture.dc.reset(CreateCompatibleDC(nullptr));
    if (!picture.dc) {
        throw std::runtime_error("no drawing context for a picture");
    }
    picture.previous = SelectObject(picture.dc.get(), picture.bitmap.get());
    picture.width = width;
    picture.height = height;
    if (pixels != nullptr) {
        *pixels = bits;
    }
    return picture;
}

PictureDecoder::PictureDecoder() {
    // A failure here is not fatal: a thread already in another apartment mode still has COM open,
    // and then there is nothing to close.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE: COM was already open on this thread, and is still to be closed once.
    uninitialise_ = SUCCEEDED(init);
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory_)),
          "opening the Windows Imaging Component");
}

PictureDecoder::~PictureDecoder() {
    // The factory goes before COM is closed, since its DLL may be unloaded then.
    if (factory_ != nullptr) {
        factory_->Release();
    }
    if (uninitialise_) {
        CoUninitialize();
    }
}

DecodedPicture PictureDecoder::decode(std::span<const unsigned char> bytes) const {
    // The stream reads `bytes` in place, so they must stay put until CopyPixels has run.
    ComPtr<IWICStream> stream;
    check(factory_->CreateStream(stream.put()), "a picture stream");
    // WIC only reads from the buffer, but its signature takes a writable one.
    check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())),
          "reading a picture from memory");
    ComPtr<IWICBitmapDecoder> decoder;
    check(factory_->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                            decoder.put()),
          "recognising a picture");
    ComPtr<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.put()), "decoding a picture");
    ComPtr<IWICFormatConverter> converter;
    check(factory_->CreateFormatConverter(converter.put()), "a pixel converter");
    // Blue, green, red and an unused byte: the layout of a 32-bit BI_RGB bitmap, so rows can be
    // copied unchanged.
    check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                nullptr, 0, WICBitmapPaletteTypeCustom),
          "converting a picture's pixels");
    UINT width = 0;
    UINT height = 0;
    check(converter->GetSize(&width, &height), "a picture's size");

    void* pixels = nullptr;
    DecodedPicture picture =
        blankPicture(static_cast<int>(width), static_cast<int>(height), &pixels);
    // Four-byte pixels need no row padding: 5 × 3 pixels give a stride of 20 and 60 bytes in all.
    const UINT stride = width * 4;
    check(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)),
          "copying a picture's pixels");
    return picture;
}

}  // namespace runtime::win32
