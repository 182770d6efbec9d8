/*
 * Loads a VST3 bundle's library and brackets its use with the platform's entry and exit functions.
 * The constructor opens the library and enters the module, createFactory can then hand out
 * factories that know the host object, and the destructor leaves the module before the library
 * member closes. Failed result codes become exceptions in check.
 */
#include "Module.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <algorithm>
#include <stdexcept>

namespace host
{
namespace
{
struct Application final : sb::U::ImplementsNonDestroyable<sb::U::Directly<sb::Vst::IHostApplication>>
{
    sb::tresult PLUGIN_API getName (sb::Vst::String128 name) override
    {
        std::ranges::copy (u"Velorin host", name);
        return sb::kResultOk;
    }

    // The component and the controller are connected directly, so they need no messages from here.
    sb::tresult PLUGIN_API createInstance (sb::TUID, sb::TUID, void**) override { return sb::kNotImplemented; }
};
} // namespace

void check (sb::tresult result, const char* what)
{
    if (result != sb::kResultOk)
        throw std::runtime_error (std::string (what) + " failed with " + std::to_string (result));
}

sb::FUnknown* application()
{
    static Application instance;
    return instance.unknownCast();
}

// The caller supplies the function's type and nothing verifies it, so it must match the export's
// real signature.
template <typename Function>
Function* Module::find (const char* name)
{
    if (auto* address = library.getFunction (name))
        return reinterpret_cast<Function*> (address);

    throw std::runtime_error (std::string ("The module does not export ") + name);
}

Module::Module (const juce::File& bundle)
{
    const auto open = [&] (const char* platform, const char* extension)
    {
        // For Synth.vst3 on Linux this gives Synth.vst3/Contents/x86_64-linux/Synth.so; on Windows
        // the inner file keeps the vst3 extension.
        const auto file = bundle.getChildFile ("Contents").getChildFile (platform).getChildFile (bundle.getFileName());
        const auto path = file.withFileExtension (extension).getFullPathName();

        if (! library.open (path))
            throw std::runtime_error ("Cannot load " + path.toStdString());
    };

#if JUCE_WINDOWS
    open ("x86_64-win", "vst3");
    leave = find<bool()> ("ExitDll");
    const bool isEntered = find<bool()> ("InitDll")();
#else
    open ("x86_64-linux", "so");
    // Looked up before entering, so a module without an exit function is refused before it has
    // been entered.
    leave = find<bool()> ("ModuleExit");
    const bool isEntered = find<bool (void*)> ("ModuleEntry") (library.getNativeHandle());
#endif

    check (isEntered ? sb::kResultOk : sb::kResultFalse, "Entering the module");
}

Module::~Module()
{
    leave();
}

sb::IPtr<sb::IPluginFactory3> Module::createFactory()
{
    // GetPluginFactory returns a reference that is already counted. The temporary from owned gives
    // it up at the end of the statement, while the queried pointer holds its own.
    auto factory = query<sb::IPluginFactory3> (sb::owned (find<sb::IPluginFactory*()> ("GetPluginFactory")()));
    check (factory->setHostContext (application()), "setHostContext");
    return factory;
}
} // namespace host
