#pragma once

#include <QDialog>

class Form1;

class Form4 : public QDialog {
  Q_OBJECT
 public:
  explicit Form4(Form1* editor);
};
