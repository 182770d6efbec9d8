/*
 * Provides the parent window, event loop and mouse on Windows, and under Wine. Before the window
 * opens, Wine's vertical blank wait is replaced, so that a plug-in's repainting has a beat to
 * follow. Afterwards dispatchEvents pumps the thread's message queue, mouse input goes in through
 * the system, and pixels are copied from the screen. Mouse and capture both rely on the window
 * being topmost at 0, 0.
 */
#include "NativeWindow.h"

#include <stdexcept>

#include <windows.h>

#include <dxgi.h>

namespace host
{
namespace
{
struct Frame final : sb::U::ImplementsNonDestroyable<sb::U::Directly<sb::IPlugFrame>>
{
    sb::tresult PLUGIN_API resizeView (sb::IPlugView* view, sb::ViewRect* size) override { return view->onSize (size); }
};

// A COM method receives its object as the first argument, so this plain function fits the table
// slot. Sleeping 16 ms gives about 60 frames a second.
HRESULT STDMETHODCALLTYPE waitOneFrame (IDXGIOutput*)
{
    Sleep (16);
    return S_OK;
}

/** Wine 8's IDXGIOutput::WaitForVBlank always fails, and then JUCE never repaints and hangs on closing. */
void giveWineAVerticalBlank()
{
    // Slots count from 0: IUnknown has 0 to 2, IDXGIObject 3 to 6, and three methods of
    // IDXGIOutput come before this one.
    constexpr int waitForVBlankSlot = 10;

    // Wine's ntdll exports this function and the one in Windows does not, so real Windows is left
    // untouched.
    if (GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") == nullptr)
        return;

    IDXGIFactory* factory = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIOutput* output = nullptr;

    if (FAILED (CreateDXGIFactory (IID_IDXGIFactory, reinterpret_cast<void**> (&factory)))
        || FAILED (factory->EnumAdapters (0, &adapter)) || FAILED (adapter->EnumOutputs (0, &output)))
        throw std::runtime_error ("Wine has no display: try xvfb-run");

    // A COM object begins with a pointer to its function table. Objects of the same class share
    // that table, so the change outlasts this output and reaches the ones that JUCE obtains later.
    void** slot = *reinterpret_cast<void***> (output) + waitForVBlankSlot;
    DWORD protection = 0;
    // The table may lie in read-only memory, so it is made writable for the one store and then
    // gets its old protection back.
    VirtualProtect (static_cast<void*> (slot), sizeof (*slot), PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<void*> (&waitOneFrame);
    VirtualProtect (static_cast<void*> (slot), sizeof (*slot), protection, &protection);

    output->Release();
    adapter->Release();
    factory->Release();
}

class Win32Window final : public NativeWindow
{
public:
    Win32Window (int newWidth, int newHeight) : width (newWidth), height (newHeight)
    {
        giveWineAVerticalBlank();

        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"VelorinHost";
        RegisterClassW (&windowClass);

        window =
            CreateWindowExW (WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                             0, width, height, nullptr, nullptr, nullptr, nullptr);

        if (window == nullptr)
            throw std::runtime_error ("Cannot open a window");
    }

    ~Win32Window() override { DestroyWindow (window); }

    sb::IPlugFrame* frame() override { return &plugFrame; }
    sb::tresult attach (sb::IPlugView& view) override { return view.attached (window, sb::kPlatformTypeHWND); }

    void dispatchEvents() override
    {
        // Returns as soon as input or a message arrives, or after 5 ms.
        MsgWaitForMultipleObjects (0, nullptr, FALSE, 5, QS_ALLINPUT);

        // The null window takes in messages for every window of this thread, the plug-in's
        // included.
        for (MSG message; PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE) != 0;)
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
    }

    void moveMouse (juce::Point<int> position) override
    {
        SetCursorPos (position.x, position.y);
        // A relative move by nothing, which injects a mouse input at the place just set.
        mouse_event (MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    }

    void setMouseButton (bool isDown) override
    {
        mouse_event (isDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }

    std::vector<juce::uint32> readPixels() override
    {
        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof (format.bmiHeader);
        format.bmiHeader.biWidth = width;
        // A negative height puts the top row first, the order that readPixels promises.
        format.bmiHeader.biHeight = -height;
        format.bmiHeader.biPlanes = 1;
        // At 32 bits a row has no padding, and blue lies in the lowest byte, so each pixel reads
        // as 0x..RRGGBB.
        format.bmiHeader.biBitCount = 32;

        void* bits = nullptr;
        HDC screen = GetDC (nullptr);
        HDC copy = CreateCompatibleDC (screen);
        HBITMAP bitmap = CreateDIBSection (screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject (copy, bitmap);
        // Copying from the screen also catches what the plug-in's child window shows.
        BitBlt (copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        // GDI may batch its drawing, so the copy must be finished before the bits are read
        // directly.
        GdiFlush();

        std::vector<juce::uint32> pixels (static_cast<size_t> (width) * static_cast<size_t> (height));
        std::copy_n (static_cast<const juce::uint32*> (bits), pixels.size(), pixels.begin());

        // A bitmap cannot be deleted while a device context has it selected, so the context goes
        // first.
        DeleteDC (copy);
        DeleteObject (bitmap);
        ReleaseDC (nullptr, screen);
        return pixels;
    }

private:
    int width, height;
    HWND window = nullptr;
    Frame plugFrame;

    JUCE_DECLARE_NON_COPYABLE (Win32Window)
};
} // namespace

std::unique_ptr<NativeWindow> NativeWindow::open (int width, int height)
{
    return std::make_unique<Win32Window> (width, height);
}
} // namespace host
