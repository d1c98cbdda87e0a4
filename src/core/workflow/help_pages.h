#pragma once
// Where the help and web commands lead: "Открыть справку", "Сайт программы", the video
// lessons, "Техническая поддержка", "Предложить функцию" and "Сообщить об ошибке". Each
// opens the address Confyg.ini names for it in section "Web", when it names one, and
// otherwise its section of the program's own help page Help.html.
#include <string>

#include "core/storage/program_dir.h"

namespace lixora {

enum class HelpTopic {
    Contents,          // "Открыть справку": the help page itself, never an address
    Site,              // "Сайт программы"
    LessonBasic,       // "Видеоучебник": "Базовый курс"
    LessonBackground,  // "Замена фона"
    LessonCostume,     // "Замена одежды"
    LessonCompare,     // "Сравнение фото"
    LessonFormats,     // "Форматы документов"
    LessonCamera,      // "Передача снимков с камеры"
    Support,           // "Техническая поддержка"
    Suggest,           // "Предложить функцию"
    Bug,               // "Сообщить об ошибке"
};

// The Confyg.ini key in section "Web" that may name an address for `topic`, and the id of
// its section in Help.html (empty for the top of the page).
const char* HelpWebKey(HelpTopic topic);  // nullptr for Contents
const char* HelpSection(HelpTopic topic);

// What a help command opens.
struct HelpPlace {
    enum class Kind {
        WebAddress,  // `address` is the address Confyg.ini names
        HelpPage,    // `address` is the path of Help.html, `section` the part to show
        Nothing,     // nothing to open: `message` says why
    };
    Kind kind = Kind::Nothing;
    std::string address;
    std::string section;
    std::string message;
};

// Reads the program folder's Confyg.ini and looks for Help.html.
HelpPlace FindHelpPlace(const ProgramFolder& folder, HelpTopic topic);

}  // namespace lixora
