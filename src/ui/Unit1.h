// The main window: its controls, its commands and the program's globals.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TForm1;
}

// Globals the window sets up at start-up and reads afterwards.
extern int PasswordCount;
extern std::string Signs1, Signs2, Signs3;
extern std::string BasePool;
extern std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  /// Creates the window from its form and applies args (code page 932).
  explicit TForm1(const std::vector<std::string>& args, QWidget* parent = nullptr);
  ~TForm1() override;

  Ui::TForm1& Controls() { return *ui; }

  // Commands.
  void Bt_GenerateClick();
  void Bt_QuitClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate(const std::vector<std::string>& args);
  void ShowWarning(const std::string& text);

  // Generation.
  void BuildBasePool();
  std::string FilterInputChars(const std::string& text);
  int GetFrequency();
  bool MakeFinalPool(std::string& pool);
  void MakePassword(const std::string& pool, std::string& output);
  int GetLetterCount();
  std::string FixEdgeSpaces(const std::string& candidate, const std::string& pool);

  /// Connects a signal to a command that reports its errors.
  template <class Sender, class Signal>
  void Bind(Sender* sender, Signal signal, void (TForm1::*command)());

  std::unique_ptr<Ui::TForm1> ui;
};
