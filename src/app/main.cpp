#include "ui/Unit1.h"
#include "ui/platform/application.h"

int main(int argc, char** argv) {
  quorvane::ui::Application app(argc, argv);
  TForm1 form(app.Arguments());
  form.show();
  return app.Run();
}
