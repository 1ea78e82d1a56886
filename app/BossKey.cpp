/*
 * Decisions about the boss key that hold no state: whether a press acts, the X modifier masks to
 * grab it under, and the texts that name it. Callers pass in the settings and the keys held.
 */
#include "app/BossKey.h"

BossKeyAction decideBossKey(int altFlag, int ctrlFlag, bool altDown, bool ctrlDown, bool promptOpen,
                            bool hidden) {
    // A flag of 1 makes the modifier required; any other value leaves it unchecked. With altFlag 1
    // and ctrlFlag 0, holding only Alt is enough.
    const bool altHolds = altFlag != 1 || altDown;
    const bool ctrlHolds = ctrlFlag != 1 || ctrlDown;
    if (!altHolds || !ctrlHolds)
        return BossKeyAction::PassOn;
    // The prompt is checked only after the modifiers, so a press that is not the boss key still
    // reaches the focused window.
    if (promptOpen)
        return BossKeyAction::Swallow;
    return hidden ? BossKeyAction::Show : BossKeyAction::Hide;
}

std::vector<uint16_t> bossKeyGrabMasks(bool needAlt, bool needCtrl, uint16_t numLockMask,
                                       uint16_t scrollLockMask) {
    const uint16_t required = (needAlt ? XModifier::Mod1 : 0) | (needCtrl ? XModifier::Control : 0);
    // A lock key that sits on a modifier the key needs (or on Shift, Alt, Ctrl or Super, which
    // a strange keymap might do) is left out: we never take those.
    const uint16_t neverTaken =
        XModifier::Shift | XModifier::Mod1 | XModifier::Control | XModifier::Mod4;
    std::vector<uint16_t> optional;
    // A lock mask is kept only if it has exactly one bit, is not listed yet and touches neither a
    // required nor a never-taken bit. With Num Lock on Mod2 and Scroll Lock absent (0), Lock and
    // Mod2 are kept.
    for (uint16_t mask : {XModifier::Lock, numLockMask, scrollLockMask}) {
        const bool single = mask != 0 && (mask & (mask - 1)) == 0;
        bool known = false;
        for (uint16_t seen : optional)
            known = known || seen == mask;
        if (single && !known && !(mask & (required | neverTaken)))
            optional.push_back(mask);
    }
    std::vector<uint16_t> masks;
    // Every subset of the kept lock bits, combo 0 first, so the required mask alone leads. Alt
    // with Lock and Mod2 gives 8, 10, 24, 26; at most three lock bits means at most eight masks.
    for (uint32_t combo = 0; combo < (1u << optional.size()); ++combo) {
        uint16_t mods = required;
        for (size_t bit = 0; bit < optional.size(); ++bit)
            if (combo & (1u << bit))
                mods |= optional[bit];
        masks.push_back(mods);
    }
    return masks;
}

QString bossKeyDisplayName(const QString& keyName, bool needAlt, bool needCtrl) {
    // Ctrl always comes before Alt, whatever order the key was set in.
    return (needCtrl ? QStringLiteral("Ctrl+") : QString()) +
           (needAlt ? QStringLiteral("Alt+") : QString()) + keyName;
}

QString bossKeyTakenText(const QString& keyName, bool needAlt, bool needCtrl) {
    return QStringLiteral("老板键 %1 已被其他程序占用")
        .arg(bossKeyDisplayName(keyName, needAlt, needCtrl));
}

QString bossKeyRefusedText(const QString& keyName, bool needAlt, bool needCtrl) {
    return QStringLiteral("桌面没有接受老板键 %1")
        .arg(bossKeyDisplayName(keyName, needAlt, needCtrl));
}
