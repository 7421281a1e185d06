// Prints the tables tessaro-cli's bash completion reads, from the program's own tables: its
// commands, each command's options, what each option's value is (its choices, a file, a
// folder, a font family) and the extensions of every picture kind it converts, in any case.
//   make-cli-completion TABLES|PICTURES

#include "OptionTable.h"
#include "PictureKind.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "value" for the completion: "choice:a b c", "file", "folder", "family", or "" for a value
// nothing can be offered for (a number, a text).
std::string ValueOffer(const OptionSpec& option) {
    switch (option.Type) {
    case ValueType::Choice: {
        std::string words;
        for (const ChoiceSpec& choice : option.Choices)
            if (choice.Offered)
                words += std::string(words.empty() ? "" : " ") + choice.Word;
        return "choice:" + words;
    }
    case ValueType::File:
        return "file";
    case ValueType::Folder:
        return "folder";
    case ValueType::Family:
        return "family";
    case ValueType::None:
    case ValueType::Number:
    case ValueType::Text:
        break;
    }
    return "";
}

void Arm(const std::string& key, const std::string& reply) {
    std::printf("    \"%s\") REPLY=\"%s\" ;;\n", key.c_str(), reply.c_str());
}

void PrintTables() {
    std::string commands;
    for (const CommandSpec* command : Commands())
        commands += std::string(commands.empty() ? "" : " ") + command->Name;
    Arm("commands ", commands);
    std::vector<const CommandSpec*> all = Commands();
    all.insert(all.begin(), &ToolCommand());
    for (const CommandSpec* command : all) {
        std::string options;
        const auto add = [&options](const std::string& word) {
            options += (options.empty() ? "" : " ") + word;
        };
        for (const OptionSpec& option : command->Options) {
            if (option.Short != 0)
                add(std::string("-") + option.Short);
            for (const char* name : {option.Long, option.Alias}) {
                if (name == nullptr)
                    continue;
                const std::string written = std::string("--") + name;
                add(written);
                // An optional value goes after "=" only.
                if (option.Value == ValueKind::Optional)
                    add(written + "=");
                const std::string offer = ValueOffer(option);
                if (option.Value == ValueKind::None || offer.empty())
                    continue;
                const char* when = option.Value == ValueKind::Optional ? "joined" : "value";
                Arm(std::string(when) + " " + command->Name + " " + written, offer);
                if (option.Short != 0 && name == option.Long)
                    Arm(std::string(when) + " " + command->Name + " -" + option.Short, offer);
            }
        }
        Arm(std::string("options ") + command->Name, options);
        for (const OperandSpec& operand : command->Operands) {
            std::string words;
            for (const char* word : operand.Choices)
                words += std::string(words.empty() ? "" : " ") + word;
            Arm(std::string("positional ") + command->Name,
                !words.empty()                              ? "choice:" + words
                : std::strcmp(operand.Name, "PICTURE") == 0 ? std::string("picture")
                                                            : std::string());
        }
    }
}

// "@([jJ][pP][gG]|...)": every kind's extensions in any case, as cameras write PHOTO.JPG and
// others Photo.Jpg.
void PrintPictures() {
    std::string pattern;
    for (const PictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions) {
            pattern += pattern.empty() ? "" : "|";
            for (const char* c = extension; *c != '\0'; ++c)
                pattern +=
                    std::isalpha(static_cast<unsigned char>(*c))
                        ? std::string("[") + *c +
                              static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) + "]"
                        : std::string(1, *c);
        }
    std::printf("%s\n", pattern.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "TABLES") == 0) {
        PrintTables();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "PICTURES") == 0) {
        PrintPictures();
        return 0;
    }
    std::fprintf(stderr, "usage: make-cli-completion TABLES|PICTURES\n");
    return 2;
}
