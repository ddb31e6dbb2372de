#include "platform/AccessKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class AccessKeyFilter : public QObject {
public:
    explicit AccessKeyFilter(QWidget* field) : QObject(field) { field->installEventFilter(this); }

protected:
    // An access key that a control takes arrives as a shortcut and never gets here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return (key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() &&
               key->text().front().isPrint();
    }
};

} // namespace

void KeepAccessKeysOutOf(QWidget* field) {
    new AccessKeyFilter(field);
}
