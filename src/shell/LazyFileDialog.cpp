#include "shell/LazyFileDialog.h"

#include "shell/FileDialogPlaces.h"

namespace vrx {

void FileDialog::setVisible(bool visible) {
    // Set before the dialog (a native one too) is shown.
    if (visible && !isVisible() && acceptMode() == QFileDialog::AcceptSave)
        if (const std::string start = SaveDialogStart(PlaceName()); !start.empty())
            setDirectory(QString::fromStdString(start));
    QFileDialog::setVisible(visible);
}

void FileDialog::done(int result) {
    // The chosen file names its folder only while the dialog holds it.
    if (result == QDialog::Accepted && acceptMode() == QFileDialog::AcceptSave && !selectedFiles().isEmpty())
        RememberDialogChoice(PlaceName(), selectedFiles().front().toStdString());
    QFileDialog::done(result);
}

std::string FileDialog::PlaceName() const {
    if (!place_.empty())
        return place_;
    const QString parent = parentWidget() ? parentWidget()->objectName() : QString();
    return (parent + "/" + objectName()).toStdString();
}

} // namespace vrx
