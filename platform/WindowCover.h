#pragma once
// Which of our windows the X server reports as fully covered by other windows. Qt repaints
// those all the same; what runs on screen skips them. Without X (Wayland, offscreen) or with a
// compositor, which keeps every window's picture, no window is ever reported covered.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWindow>

class WindowCover : public QObject {
    Q_OBJECT
public:
    // Created on first use, destroyed with the application object.
    static WindowCover& Shared();

    // Starts watching a shown window; again after it was shown anew (its native window may
    // be new). Does nothing without X.
    void Watch(QWindow* window);
    bool Covered(const QWindow* window) const;

signals:
    // The window became covered or no longer is.
    void changed(QWindow* window);

private:
    explicit WindowCover(QObject* parent);
    ~WindowCover() override;
    // Called with each VisibilityNotify of a watched window.
    void visibility(quint32 xWindow, bool fullyCovered);

    struct X11Filter;
    X11Filter* filter_ = nullptr;
    QHash<quint32, QPointer<QWindow>> watched_;
    QHash<quint32, bool> covered_;
};
