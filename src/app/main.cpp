#include <cstdio>

#include "core/cp932.h"
#include "core/process.h"
#include "core/random.h"
#include "ui/Unit1.h"
#include "ui/platform/system.h"
#include "ui/widgets/application.h"
#include "ui/widgets/clipboard.h"

int main(int argc, char** argv) {
  // Before anything else: it may start the program again.
  quorvane::ui::ClearFreedMemory(argv);
  // Before anything opens a file: a closed stderr would otherwise become the
  // X connection, and Qt's first warning would break it.
  quorvane::OccupyClosedStandardFds();
  quorvane::MakeNonDumpable();  // the passwords stay out of core files
  // Every text of the program passes through this converter, the command
  // line first: without it there is nothing to show.
  if (!quorvane::Cp932ConverterAvailable()) {
    std::fputs(
        "quorvane: cannot start: iconv has no converter between CP932 and UTF-8 "
        "(the glibc gconv modules are incomplete)\n",
        stderr);
    return 1;
  }
  quorvane::ui::Application app(argc, argv);
  // The kernel's random bits and the system's clipboard.
  TForm1 form(app.Arguments(), quorvane::SystemBits(), quorvane::ui::SystemClipboard());
  form.show();
  return app.Run();
}
