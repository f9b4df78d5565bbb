#pragma once

#include <QDialog>

class Form1;

class Form6 : public QDialog {
  Q_OBJECT
 public:
  explicit Form6(Form1* editor);
  void Form_Load();
};
