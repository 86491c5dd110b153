/*
 * Makes a readable name from a type_info: the C++ ABI demangler decodes it, and a scan of the
 * result finds where the outermost unqualified name starts.
 */
#include "host/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace host {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return (status == 0 && demangled) ? demangled.get() : type.name();
}

std::string PlainTypeName(const std::type_info& type) {
    std::string full = DemangledTypeName(type);
    // Strip the namespace of the outermost name only: "NembraEngine::TimerManager" -> "TimerManager".
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // In "a::Box<b::Item>" only the first "::" is at depth 0, so cut is 3 and "Box<b::Item>"
        // remains.
        if (depth == 0 && c == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace host
