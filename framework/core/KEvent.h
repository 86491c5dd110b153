// Well-known event keys of the framework.
#pragma once

namespace NembraEngine {

struct KEvent {
    // Dispatched by the UI framework for every newly created child panel object.
    static constexpr const char* AddLuaComponent = "AddLuaComponent";
};

}  // namespace NembraEngine
