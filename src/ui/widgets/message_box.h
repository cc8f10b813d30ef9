// The program's modal message boxes.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace quorvane::ui {

enum class BoxIcon { Information, Warning, Critical };

/// A modal box over every window of the program with one OK button and text
/// as it stands; activation and focus return where they were once it closes.
void ShowBox(QWidget* owner, const QString& text, const QString& title, BoxIcon icon);

/// ShowBox with text in code page 932.
void MessageBox(QWidget* owner, const std::string& text_cp932, const QString& title, BoxIcon icon);

}  // namespace quorvane::ui
