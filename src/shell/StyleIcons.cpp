#include "shell/StyleIcons.h"

#include "shell/WindowKit.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace vrx {
namespace {

class DeferredExtensionIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // Made by the covered style when first drawn, and kept.
        return DeferredIcon([base = QPointer<QStyle>(baseStyle()), which]() -> const QIcon& {
            return KeptStyleIcon(which, base.data());
        });
    }
};

} // namespace

void DeferExtensionButtonIcons() {
    QStyle* style = QApplication::style();
    if (!style || dynamic_cast<DeferredExtensionIconStyle*>(style))
        return;
    // The layer takes the style it covers (the one Qt chose, with any style
    // the user asked for); the application takes the layer.
    QApplication::setStyle(new DeferredExtensionIconStyle(style));
}

} // namespace vrx
