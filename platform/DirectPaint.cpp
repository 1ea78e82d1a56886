/*
 * Writes widget pixels to an X11 window with xcb_put_image, on Qt's own connection. target()
 * decides once per process whether the server takes 32-bit pixels for depth 24, in LSB-first
 * order, on a depth-24 root; if not, every PutOnWindow returns false. PutOnWindow also checks the
 * window, its scale, the image format and the window's depth. It then queues one request per
 * rectangle, and FlushPutImages sends what is queued.
 */
#include "platform/DirectPaint.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {
// What PutImage needs of the connection: a graphics context that asks for no exposure events,
// and whether 24-bit windows take QImage's RGB32 bytes as they are.
struct X11Target {
    xcb_connection_t* connection = nullptr;
    xcb_gcontext_t gc = 0;
    bool rgb32Fits = false;
    // Requests written since the last flush.
    bool pending = false;
};

X11Target& target() {
    // Built on the first call. When any check fails, connection stays null and rgb32Fits false,
    // and PutOnWindow tests rgb32Fits before it uses the connection.
    static X11Target t = [] {
        X11Target made;
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return made;
        const xcb_setup_t* setup = xcb_get_setup(c);
        bool bpp32 = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            bpp32 |= it.data->depth == 24 && it.data->bits_per_pixel == 32;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (!bpp32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || !screen ||
            screen->root_depth != 24)
            return made;
        made.connection = c;
        made.gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, made.gc, screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        made.rgb32Fits = true;
        return made;
    }();
    return t;
}

// Depth of a window, asked of the server once per window.
int depthOf(xcb_connection_t* c, xcb_window_t window) {
    // Keyed by window id and never cleared; a failed geometry reply is stored as depth 0, so that
    // window goes on being refused.
    static QHash<xcb_window_t, int> known;
    const auto found = known.constFind(window);
    if (found != known.constEnd())
        return *found;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const int depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    known.insert(window, depth);
    return depth;
}
} // namespace

bool PutOnWindow(QWidget* widget, const QImage& image, const QRegion& region) {
    const QWidget* top = widget->window();
    const QWindow* handle = top->windowHandle();
    if (!handle || !handle->isExposed() || handle->devicePixelRatio() != 1.0 ||
        image.devicePixelRatio() != 1.0 || image.format() != QImage::Format_RGB32)
        return false;
    X11Target& t = target();
    if (!t.rgb32Fits)
        return false;
    const auto window = xcb_window_t(handle->winId());
    if (depthOf(t.connection, window) != 24)
        return false;
    // Requests are drawn on the top-level window, so each rectangle is shifted by the widget's
    // place in it.
    const QPoint offset = widget->mapTo(top, QPoint(0, 0));
    // The request wants the rectangle's rows one after the other.
    static std::vector<uchar> rows;
    // Clipped to the image, so nothing outside it is read. The static buffer grows to the largest
    // rectangle and is reused by later calls.
    for (const QRect& r : region& image.rect()) {
        const auto rowBytes = std::size_t(r.width()) * 4;
        rows.resize(rowBytes * std::size_t(r.height()));
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(rows.data() + rowBytes * std::size_t(y),
                        image.constScanLine(r.top() + y) + std::size_t(r.left()) * 4, rowBytes);
        xcb_put_image(t.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, t.gc, uint16_t(r.width()),
                      uint16_t(r.height()), int16_t(offset.x() + r.x()),
                      int16_t(offset.y() + r.y()), 0, 24, uint32_t(rows.size()), rows.data());
    }
    // Set once the checks pass, even when the region was empty and nothing was queued.
    t.pending = true;
    return true;
}

void FlushPutImages() {
    X11Target& t = target();
    if (!t.pending)
        return;
    // Cleared before the flush. pending is only set after the connection was found, so connection
    // is not null here.
    t.pending = false;
    xcb_flush(t.connection);
}
