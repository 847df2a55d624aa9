#pragma once

// The main window's form, generated from mainwindow.ui.
#include "ui_mainwindow.h"
