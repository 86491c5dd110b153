// Readable class names for components: the registry, singletons ("[TimerManager]") and
// children named after a class need the plain, unqualified name.
#pragma once

#include <string>
#include <typeinfo>

namespace host {

// The full demangled name, namespaces included ("std::vector<int>").
std::string DemangledTypeName(const std::type_info& type);
// The demangled name without the namespace of the outermost name ("TimerManager").
std::string PlainTypeName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = PlainTypeName(typeid(T));
    return name;
}

}  // namespace host
