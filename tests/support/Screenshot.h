#pragma once
// Window pictures for looking at what a test showed: saved as PNG files only
// when VRX20_SCREENSHOT_DIR names a folder, so a normal run writes nothing.
#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vrx::test {

inline void SaveScreenshot(QWidget& window, const std::string& name) {
    const char* dir = std::getenv("VRX20_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    std::filesystem::create_directories(dir);
    QApplication::processEvents(); // lets the layout settle before the grab
    window.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

} // namespace vrx::test
