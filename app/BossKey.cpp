#include "app/BossKey.h"

BossKeyAction decideBossKey(int altFlag, int ctrlFlag, bool altDown, bool ctrlDown, bool promptOpen,
                            bool hidden) {
    const bool altHolds = altFlag != 1 || altDown;
    const bool ctrlHolds = ctrlFlag != 1 || ctrlDown;
    if (!altHolds || !ctrlHolds)
        return BossKeyAction::PassOn;
    if (promptOpen)
        return BossKeyAction::Swallow;
    return hidden ? BossKeyAction::Show : BossKeyAction::Hide;
}
