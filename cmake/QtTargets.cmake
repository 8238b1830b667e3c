# plume_qt_moc(TARGET...): runs Qt's meta-object compiler over the targets' sources. Only
# targets that declare Qt objects (Q_OBJECT) need it; the core, the platform layer and the
# libraries never do, so it is not switched on for the whole build.
function(plume_qt_moc)
  set_target_properties(${ARGN} PROPERTIES AUTOMOC ON)
endfunction()
