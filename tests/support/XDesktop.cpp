/*
 * Drives an X display from a test: it starts a window manager, reads pixels and the cursor, finds
 * windows and sends key, pointer and button events. The constructor loads the X libraries at run
 * time into one shared table of function pointers and then opens the display. The other methods
 * return false when the display or the function they need is absent, so a failed constructor
 * leaves an object that can still be called. Failures of the constructor and of startWindowManager
 * leave a reason in m_problem.
 */
#include "support/XDesktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Process.h"
#include "support/Xvfb.h"

namespace kvtest {

namespace {

// The image record of XFixesGetCursorImage, as the extension's ABI lays it out.
struct XFixesImage {
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long cursorSerial;
    // Each pixel takes a whole unsigned long, 8 bytes on 64-bit Linux, though only 32 bits carry
    // the colour.
    unsigned long* pixels;
    Atom atom;
    const char* name;
};

// The Xlib, XTest and XFixes functions this helper uses.
struct Api {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*freeX)(void*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*getClassHint)(Display*, Window, XClassHint*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    // This pointer, the two after it and getCursorImage may stay null when their library is
    // absent, so callers test them first.
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
    XFixesImage* (*getCursorImage)(Display*) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
};
// Kept outside the class because the free function findIn calls through it too.
Api g_api;

// The pointer type is deduced from the table field, so the field's declaration must match the
// library function exactly; nothing checks it at run time.
template <class F>
bool load(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

Display* dpy(void* d) { return static_cast<Display*>(d); }

// Windows come and go while the tree is walked (the program under test and the window manager
// make and destroy their own): a request about a window that is gone fails, and the default
// handler would end the test process. Such a failed request just finds nothing.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDesktop::XDesktop(const std::string& display) {
    // RTLD_NOW resolves the library's functions at once, so an unusable library fails here and not
    // in a later call.
    m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_xlib) {
        m_problem = "no libX11";
        return;
    }
    // Only libX11 functions decide ok, and the chain stops at the first one missing.
    bool ok = load(m_xlib, "XOpenDisplay", g_api.openDisplay) && load(m_xlib, "XCloseDisplay", g_api.closeDisplay) &&
              load(m_xlib, "XGetImage", g_api.getImage) && load(m_xlib, "XInternAtom", g_api.internAtom) &&
              load(m_xlib, "XGetWindowProperty", g_api.getWindowProperty) && load(m_xlib, "XFree", g_api.freeX) &&
              load(m_xlib, "XQueryTree", g_api.queryTree) && load(m_xlib, "XGetClassHint", g_api.getClassHint) &&
              load(m_xlib, "XGetWindowAttributes", g_api.getWindowAttributes) &&
              load(m_xlib, "XTranslateCoordinates", g_api.translateCoordinates) &&
              load(m_xlib, "XStringToKeysym", g_api.stringToKeysym) &&
              load(m_xlib, "XKeysymToKeycode", g_api.keysymToKeycode) && load(m_xlib, "XSync", g_api.sync) &&
              load(m_xlib, "XSetErrorHandler", g_api.setErrorHandler);
    // The result is ignored: without XTest the display can still be read, and only the input
    // methods fail.
    if (m_xtst) load(m_xtst, "XTestFakeKeyEvent", g_api.fakeKey);
    if (m_xtst) load(m_xtst, "XTestFakeMotionEvent", g_api.fakeMotion);
    if (m_xtst) load(m_xtst, "XTestFakeButtonEvent", g_api.fakeButton);
    m_xfixes = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
    if (m_xfixes) load(m_xfixes, "XFixesGetCursorImage", g_api.getCursorImage);
    if (!ok) {
        m_problem = "libX11 lacks a function";
        return;
    }
    m_display = g_api.openDisplay(display.c_str());
    if (!m_display) m_problem = "cannot open " + display;
    else g_api.setErrorHandler(ignoreXError);
}

XDesktop::~XDesktop() {
    // The window manager is told to end and waited for before this side closes its own connection.
    if (m_wmPid > 0) {
        kill(m_wmPid, SIGTERM);
        kvp::waitProcess(m_wmPid);
    }
    // The display is closed before the libraries are unloaded, as closeDisplay is code inside
    // libX11.
    if (m_display) g_api.closeDisplay(dpy(m_display));
    if (m_xtst) dlclose(m_xtst);
    if (m_xfixes) dlclose(m_xfixes);
    if (m_xlib) dlclose(m_xlib);
}

bool XDesktop::startWindowManager() {
    if (!m_display) return false;
    const std::string program = findProgram("openbox");
    if (program.empty()) {
        m_problem = "openbox is not installed";
        return false;
    }
    m_wmPid = kvp::launchProcess(program, {"--sm-disable"});
    if (m_wmPid <= 0) {
        m_problem = "openbox did not start";
        return false;
    }
    // Openbox marks the screen as managed early in its start-up and handles map requests only
    // once the start-up is over: its desktops and theme are set on the root window near the
    // end, so all three are awaited (a window shown before would wait for its mapping forever).
    Display* d = dpy(m_display);
    auto hasRootProperty = [&](const char* name) {
        // False lets the server create the atom, so asking before openbox has named it still
        // works.
        const Atom atom = g_api.internAtom(d, name, False);
        Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, with no items, so the item count decides. One
        // 32-bit unit is requested, which is enough to show that the property is there.
        const bool found = g_api.getWindowProperty(d, DefaultRootWindow(d), atom, 0, 1, False, AnyPropertyType, &type,
                                                   &format, &items, &after, &data) == Success &&
                           data && items > 0;
        if (data) g_api.freeX(data);
        return found;
    };
    // 200 tries with 50 ms between them wait about 10 seconds.
    for (int i = 0; i < 200; ++i) {
        if (hasRootProperty("_NET_SUPPORTING_WM_CHECK") && hasRootProperty("_NET_CURRENT_DESKTOP") &&
            hasRootProperty("_OB_THEME"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_problem = "openbox does not manage the screen";
    return false;
}

bool XDesktop::grab(int x, int y, int width, int height, std::vector<uint32_t>& out) {
    if (!m_display) return false;
    Display* d = dpy(m_display);
    // A rectangle that reaches outside the root window makes the request fail; ignoreXError
    // swallows the error and the result is null.
    XImage* img = g_api.getImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!img) return false;
    // Other pixel sizes are refused; out then holds zeros of the requested size.
    const bool ok = img->bits_per_pixel == 32;
    out.assign(size_t(width) * size_t(height), 0);
    for (int yy = 0; ok && yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx) {
            uint32_t p;
            // Rows are stepped by bytes_per_line, which may include padding, and not by width * 4.
            std::memcpy(&p, img->data + yy * img->bytes_per_line + xx * 4, 4);
            // Drops the top byte, which is not colour: 0xFF102030 becomes 0x102030.
            out[size_t(yy) * width + xx] = p & 0xFFFFFF;
        }
    img->f.destroy_image(img);
    return ok;
}

namespace {

// Searches depth first and stops at the first window that has the class and is viewable. A match
// that is not viewable does not end the search; its children are still visited.
bool findIn(Display* d, Window w, const std::string& name, Window& found, int depth) {
    XClassHint hint{nullptr, nullptr};
    if (g_api.getClassHint(d, w, &hint)) {
        const bool match = hint.res_class && name == hint.res_class;
        // Xlib allocates both strings, so they are freed before any return.
        if (hint.res_name) g_api.freeX(hint.res_name);
        if (hint.res_class) g_api.freeX(hint.res_class);
        XWindowAttributes a;
        if (match && g_api.getWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            found = w;
            return true;
        }
    }
    // The root is depth 0, so windows down to five levels below it are examined.
    if (depth > 4) return false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // Also fails for a window destroyed since its parent was listed, which then counts as no
    // match.
    if (!g_api.queryTree(d, w, &root, &parent, &children, &count)) return false;
    bool hit = false;
    for (unsigned i = 0; i < count && !hit; ++i) hit = findIn(d, children[i], name, found, depth + 1);
    if (children) g_api.freeX(children);
    return hit;
}

}  // namespace

bool XDesktop::findWindow(const std::string& className, int& x, int& y, int& width, int& height) {
    if (!m_display) return false;
    Display* d = dpy(m_display);
    Window w = 0;
    if (!findIn(d, DefaultRootWindow(d), className, w, 0)) return false;
    XWindowAttributes a;
    if (!g_api.getWindowAttributes(d, w, &a)) return false;
    Window child;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame, so the window's own corner is translated to root coordinates.
    if (!g_api.translateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    width = a.width;
    height = a.height;
    return true;
}

bool XDesktop::pressKeys(const std::vector<std::string>& keys) {
    if (!m_display || !g_api.fakeKey) return false;
    Display* d = dpy(m_display);
    std::vector<unsigned> codes;
    for (const std::string& k : keys) {
        const KeySym sym = g_api.stringToKeysym(k.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : g_api.keysymToKeycode(d, sym);
        // All names are resolved before the first press, so an unknown key leaves nothing held
        // down.
        if (code == 0) return false;
        codes.push_back(code);
    }
    for (unsigned c : codes) g_api.fakeKey(d, c, True, 0);
    // Released in reverse order: Control and C go down as Control, C and come up as C, Control, so
    // the modifier spans the whole key press.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) g_api.fakeKey(d, *it, False, 0);
    // XSync sends the queued requests and waits until the server has processed them.
    g_api.sync(d, False);
    return true;
}

bool XDesktop::movePointer(int x, int y) {
    if (!m_display || !g_api.fakeMotion) return false;
    Display* d = dpy(m_display);
    // Screen -1 stands for the screen the pointer is on; the coordinates are absolute.
    g_api.fakeMotion(d, -1, x, y, 0);
    g_api.sync(d, False);
    return true;
}

bool XDesktop::pressButton(int button, bool down) {
    if (!m_display || !g_api.fakeButton || button < 1 || button > 3) return false;
    Display* d = dpy(m_display);
    g_api.fakeButton(d, unsigned(button), down ? True : False, 0);
    g_api.sync(d, False);
    return true;
}

bool XDesktop::click(int x, int y, int button) {
    // A failed move stops the chain, so no button goes down at the wrong place.
    return movePointer(x, y) && pressButton(button, true) && pressButton(button, false);
}

bool XDesktop::cursorImage(CursorImage& out) {
    if (!m_display || !g_api.getCursorImage) return false;
    XFixesImage* image = g_api.getCursorImage(dpy(m_display));
    if (!image) return false;
    out.width = image->width;
    out.height = image->height;
    out.hotX = image->xhot;
    out.hotY = image->yhot;
    out.argb.assign(size_t(out.width) * size_t(out.height), 0);
    // Narrowed one by one, because the source elements are unsigned longs and a block copy would
    // misplace them where a long has 8 bytes.
    for (size_t i = 0; i < out.argb.size(); ++i) out.argb[i] = uint32_t(image->pixels[i]);
    g_api.freeX(image);
    return true;
}

}  // namespace kvtest
