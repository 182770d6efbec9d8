/*
 * Inspects the Windows module as data: its exports, imports, version and manifest. The fixture
 * maps the file as an image, so the addresses stored in its headers are offsets from the module
 * handle. at() turns such an offset into a pointer, table() uses it to reach an entry of the data
 * directory, and resource() copies out an embedded resource. What the first two return points into
 * the mapping and is valid only until the fixture is destroyed.
 */
#include "Support.h"

#include <windows.h>

namespace
{
using testing::HasSubstr;

/** The built module, mapped into memory without any of it being run. */
struct WindowsBinary : testing::Test
{
    ~WindowsBinary() override { FreeLibrary (module); }

    // A fatal failure here skips the test's body, which would otherwise read through a null
    // handle.
    void SetUp() override { ASSERT_NE (module, nullptr); }

    template <typename Type>
    const Type* at (size_t offset) const
    {
        return juce::addBytesToPointer (reinterpret_cast<const Type*> (module), offset);
    }

    template <typename Table>
    const Table* table (int index) const
    {
        // The DOS header at offset 0 holds the offset of the NT headers, and their data directory
        // holds the offset of the table.
        const auto* headers = at<IMAGE_NT_HEADERS64> (static_cast<size_t> (at<IMAGE_DOS_HEADER> (0)->e_lfanew));
        EXPECT_EQ (headers->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
        return at<Table> (headers->OptionalHeader.DataDirectory[index].VirtualAddress);
    }

    // Copies the resource with the given numeric type and number, or returns an empty string if
    // there is none. The size is in bytes, so it is divided by the character's width: 200 bytes
    // are 100 wide characters.
    template <typename Character>
    std::basic_string<Character> resource (WORD type, WORD number) const
    {
        auto* found = FindResourceW (module, MAKEINTRESOURCEW (number), MAKEINTRESOURCEW (type));

        if (found == nullptr)
            return {};

        return { static_cast<const Character*> (LockResource (LoadResource (module, found))),
                 SizeofResource (module, found) / sizeof (Character) };
    }

    // Must stay before the module, whose initializer reads it.
    juce::File file = juce::File (juce::String::fromUTF8 (VELORIN_BUNDLE "/Contents/x86_64-win/VelorinSounds.vst3"));
    HMODULE module = LoadLibraryExW (file.getFullPathName().toWideCharPointer(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
};

TEST_F (WindowsBinary, ExportsOnlyTheEntryPoints)
{
    const auto* exports = table<IMAGE_EXPORT_DIRECTORY> (IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::vector<std::string> names;

    // Takes two steps: the table holds offsets, and each of these leads to a name.
    for (const auto name : std::span (at<DWORD> (exports->AddressOfNames), exports->NumberOfNames))
        names.emplace_back (at<char> (name));

    EXPECT_THAT (names, testing::ElementsAre ("ExitDll", "GetPluginFactory", "InitDll"));
    // Also counts functions exported by number alone, which the list of names would not show.
    EXPECT_EQ (exports->NumberOfFunctions, 3u);
}

TEST_F (WindowsBinary, NeedsOnlyTheDllsOfWindows)
{
    const auto ownedByWindows = juce::StringArray::fromTokens (
        "advapi32 comctl32 comdlg32 d2d1 d3d11 dbghelp dcomp dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt ole32 "
        "oleaut32 shcore shell32 shlwapi user32 version wininet winmm ws2_32",
        false);
    const auto* import = table<IMAGE_IMPORT_DESCRIPTOR> (IMAGE_DIRECTORY_ENTRY_IMPORT);
    EXPECT_NE (import->Name, 0u);

    // The table has no count; an entry without a name ends it.
    for (; import->Name != 0; ++import)
    {
        // Import names vary in case, so "KERNEL32.dll" is compared as "kernel32".
        const auto name = juce::String (at<char> (import->Name)).toLowerCase().replace (".dll", "");
        EXPECT_TRUE (ownedByWindows.contains (name) || name.startsWith ("api-ms-win-")) << name;
    }
}

TEST_F (WindowsBinary, CarriesItsVersion)
{
    auto version = resource<wchar_t> (16, 1);
    ASSERT_FALSE (version.empty());

    // Returns a pointer into the version block, so that string has to outlive the values. Throws
    // if the path is missing, which ends the test with the path's name.
    const auto query = [&] (const std::wstring& path)
    {
        void* value = nullptr;
        UINT size = 0;

        if (VerQueryValueW (version.data(), path.c_str(), &value, &size) == 0)
            throw std::runtime_error ("The version lacks " + juce::String (path.c_str()).toStdString());

        return value;
    };

    // The file's and the product's version, and then the flags, system, type and date.
    EXPECT_THAT (std::span (static_cast<const DWORD*> (query (L"\\")) + 2, 11),
                 testing::ElementsAre (1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    // Language and code page. In hexadecimal, 1252 is 04E4, so this pair forms the key 040904E4
    // used for the strings below.
    EXPECT_THAT (std::span (static_cast<const WORD*> (query (L"\\VarFileInfo\\Translation")), 2),
                 testing::ElementsAre (0x0409, 1252));

    const wchar_t* previous = version.data();

    for (const auto& [name, text] : { std::pair<std::wstring, const char*> { L"CompanyName", VELORIN_VENDOR },
                                      { L"FileDescription", "VelorinSounds" },
                                      { L"FileVersion", "0.1.0" },
                                      { L"ProductName", "VelorinSounds" },
                                      { L"ProductVersion", "0.1.0" } })
    {
        const auto* value = static_cast<const wchar_t*> (query (L"\\StringFileInfo\\040904E4\\" + name));
        EXPECT_EQ (juce::String (value).toStdString(), text);
        // Compares the address of the preceding string with this one and then keeps this one, so
        // the strings must be stored in the order listed.
        EXPECT_TRUE (std::exchange (previous, value) < value) << text << " is out of order";
    }
}

TEST_F (WindowsBinary, CarriesOneManifest)
{
    EXPECT_THAT (resource<char> (24, 2),
                 testing::AllOf (HasSubstr (R"(level="asInvoker" uiAccess="false")"),
                                 HasSubstr (R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
                                 HasSubstr (R"(processorArchitecture="*")"), HasSubstr (R"(language="*")")));
    // An empty string here means that no such resource was found.
    EXPECT_EQ (resource<char> (24, 1), "");
}
} // namespace
