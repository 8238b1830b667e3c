#pragma once
// The dialog's flat look: one-pixel grey (0x8F8F8F) frames on group boxes, spin boxes, the
// colour box, check boxes and radio buttons, drawn by one style sheet.
#include <QString>

namespace plume {

QString FlatStyleSheet();

}  // namespace plume
