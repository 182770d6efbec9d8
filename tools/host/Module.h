#pragma once

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/funknownimpl.h>
#include <pluginterfaces/base/ipluginbase.h>

/** A small VST3 host, which meets the built plug-in only where a DAW would. Every failure is a std::runtime_error. */
namespace host
{
namespace sb = Steinberg;

/** Throws unless a VST3 call succeeded. */
void check (sb::tresult result, const char* what);

/** Returns another interface of an object, or throws. */
template <typename Interface>
sb::IPtr<Interface> query (sb::FUnknown* object)
{
    auto result = sb::U::cast<Interface> (object);
    check (result != nullptr ? sb::kResultOk : sb::kNoInterface, "queryInterface");
    return result;
}

/** The host, as a plug-in gets to see it. */
sb::FUnknown* application();

/** A bundle's module, loaded and entered. It must outlive everything that it creates. */
class Module
{
public:
    explicit Module (const juce::File& bundle);
    ~Module();

    /** Asks the module for a factory. */
    sb::IPtr<sb::IPluginFactory3> createFactory();

private:
    template <typename Function>
    Function* find (const char* name);

    juce::DynamicLibrary library;
    bool (*leave)() = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Module)
};
} // namespace host
