#include "ui/main/ResultLabel.h"

#include <QAccessibleWidget>

namespace bmi::mainwindow {

namespace {

// The label's own caption as its name, even when empty. Qt's label falls back
// to the title of the group box it sits in when its text is empty.
class ResultLabelAccessible : public QAccessibleWidget {
public:
    explicit ResultLabelAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const QLabel *>(widget())->text() : name;
    }
};

QAccessibleInterface *resultLabelAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String(ResultLabel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new ResultLabelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ResultLabel::ResultLabel(QWidget *parent) : QLabel(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(resultLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

} // namespace bmi::mainwindow
