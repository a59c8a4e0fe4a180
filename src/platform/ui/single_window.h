#pragma once

#include <QPointer>

namespace ui {

// Keeps a window of type W at most once. Load() creates it hidden (its constructor runs its created
// handler) unless it is already loaded, in which case it returns the loaded one unchanged.
template <class W> class SingleWindow {
public:
    static W* Load() {
        if (!Instance())
            Instance() = new W();
        return Instance();
    }
    static W* Find() { return Instance(); }
    // Discards the window and everything in it; nothing is stored.
    static void Close() {
        W* window = Instance();
        Instance() = nullptr;
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    // For a window that registers itself (the main window) or forgets itself when closed by the user.
    static void Register(W* window) { Instance() = window; }
    static void Forget(W* window) {
        if (Instance() == window)
            Instance() = nullptr;
    }

private:
    static QPointer<W>& Instance() {
        static QPointer<W> instance;
        return instance;
    }
};

} // namespace ui
