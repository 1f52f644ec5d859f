#include "shell/StyleIcons.h"

#include "shell/WindowKit.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

#include <map>

namespace vrx {
namespace {

class DeferredExtensionIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        return DeferredIcon([base = QPointer<QStyle>(baseStyle()), which]() -> const QIcon& {
            // Made once from the covered style and kept to the end of the
            // process, as the other standard icons.
            static auto* made = new std::map<StandardPixmap, QIcon>;
            auto found = made->find(which);
            if (found == made->end())
                found = made->emplace(which, base ? base->standardIcon(which) : QIcon()).first;
            return found->second;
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
