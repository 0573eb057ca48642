#pragma once

// Loads Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder) into the running
// application, so that standard buttons and dialogs speak the program's language: "确定",
// "是", "否". Returns false, changing nothing, when the translation is not installed; Qt then
// shows its English texts.
bool loadQtChineseTexts();
