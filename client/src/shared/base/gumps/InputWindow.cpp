#include "gumps/InputWindow.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

CInputWindow::CInputWindow() { KVReport::message("CInputWindow::CInputWindow(): begin.\n"); }

CInputWindow::~CInputWindow() = default;

void CInputWindow::SetFocus() { CallRecord::note("CInputWindow::SetFocus"); }

void CInputWindow::Redraw(uint16_t, uint16_t) { CallRecord::note("CInputWindow::Redraw"); }
