/*
 * Writes a QString into a fixed UTF-16 record field.
 */
#include "app/Records.h"

#include <algorithm>

bool storeFieldText(char16_t* field, std::size_t size, std::size_t maxUnits, const QString& text) {
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), maxUnits);
    const bool cut = n < static_cast<std::size_t>(text.size());
    // If the cut falls inside a surrogate pair, its high half goes too: five units ending in a
    // pair, cut at 4, keep 3.
    if (cut && n > 0 && QChar::isHighSurrogate(text.at(static_cast<qsizetype>(n - 1)).unicode()))
        --n;
    std::fill(field, field + size, u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, field);
    return !cut;
}
