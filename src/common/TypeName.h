#pragma once
#include <string>
#include <string_view>

// The full name of a type as the game writes it ("Inventory.InventoryScreen", "PlayerData"),
// used to name the objects that singletons create for themselves.
template <class T>
std::string FullTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    std::size_t start = f.find(marker);
    if (start == std::string_view::npos) return "Unknown";
    start += marker.size();
    std::size_t end = f.find_first_of(";]", start);
    std::string name(f.substr(start, end - start));
    for (std::size_t p; (p = name.find("::")) != std::string::npos;) name.replace(p, 2, ".");
    return name;
}
