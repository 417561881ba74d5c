#include "x11_title.h"

#include <QGuiApplication>

#ifdef SKELVORA_HAVE_X11
#include <X11/Xlib.h>
#endif

QString X11WindowTitle(unsigned long window)
{
#ifdef SKELVORA_HAVE_X11
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return {};
    const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(dpy, Window(window), name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<char*>(data), qsizetype(items));
        XFree(data);
    }
    return title;
#else
    (void)window;
    return {};
#endif
}
