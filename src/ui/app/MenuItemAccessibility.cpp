/*
 * Gives menu items whose caption holds a doubled ampersand an accessible reading of their own. Qt
 * calls the registered factory when it needs an interface for an object; readingOf returns a
 * MenuItemReading or null, which leaves the object to Qt's own reading. The reading stores no copy
 * of caption or state, so each answer reflects the action and its menu at the time of the query.
 */
#include "ui/app/MenuItemAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAction>
#include <QMenu>

namespace vornui {

namespace {

// The caption as shown: "&&" is one "&", a single "&" marks the access key and goes.
QString shownCaption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // "終了(&Q && &X)" becomes "終了(Q & X)". The length check keeps a trailing "&" from
            // reading past the end; it is simply dropped.
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// An action can be attached to several widgets; the first QMenu among them counts, and null means
// it is in no menu.
QMenu* menuOf(const QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(o))
            return m;
    }
    return nullptr;
}

class MenuItemReading final : public QAccessibleObject, public QAccessibleActionInterface {
  public:
    explicit MenuItemReading(QAction* action) : QAccessibleObject(action) {}

    // Qt finds the action interface only through this call. The cast matters because the second
    // base lies at another address than the first.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menuOf(action()));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return shownCaption(action()->text());
            case QAccessible::Accelerator:
                return action()->shortcut().toString(QKeySequence::NativeText);
            default:
                return {};
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const QMenu* m = menuOf(action());
        s.disabled = !action()->isEnabled();
        // An item of a closed menu is reported invisible even when the action itself is visible.
        s.invisible = !action()->isVisible() || m == nullptr || !m->isVisible();
        s.checkable = action()->isCheckable();
        s.checked = action()->isChecked();
        s.focusable = true;
        s.focused = m != nullptr && m->activeAction() == action();
        return s;
    }
    QRect rect() const override {
        const QMenu* m = menuOf(action());
        if (m == nullptr)
            return {};
        const QRect r = m->actionGeometry(action());
        // actionGeometry is relative to the menu, while accessibility wants screen coordinates:
        // with the menu at (100, 50), an item at (0, 24) is reported at (100, 74).
        return QRect(m->mapToGlobal(r.topLeft()), r.size());
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && action()->isEnabled())
            action()->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The cast holds because the constructor accepts nothing but a QAction. object() turns null
    // once the action is destroyed, so the methods above need a living action.
    QAction* action() const { return static_cast<QAction*>(object()); }
};

QAccessibleInterface* readingOf(const QString& className, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    // Qt asks with the class name of the object and then of its base classes, so a subclass of
    // QAction is matched when its turn reaches "QAction".
    if (className != QLatin1String("QAction") || action == nullptr ||
        !action->text().contains(QLatin1String("&&")) || menuOf(action) == nullptr) {
        return nullptr;
    }
    // Qt's accessibility cache takes ownership of the new interface.
    return new MenuItemReading(action);
}

}  // namespace

void installMenuItemReading() {
    // The static initialiser runs once, even with concurrent callers, so the factory is registered
    // a single time.
    static const bool installed = [] {
        QAccessible::installFactory(readingOf);
        return true;
    }();
    (void)installed;
}

}  // namespace vornui
