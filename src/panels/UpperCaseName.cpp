/*
 * Copies the name and capitalises its ASCII letters, independent of the locale.
 */
#include "panels/UpperCaseName.h"

std::string UpperCaseName::Of(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
