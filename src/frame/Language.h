#pragma once

namespace fin081 {

// The host's language choice (the LANGUAGE connection parameter). Other numbers travel
// unchanged: a window keeps its texts for a language it does not know.
enum class Language : int { Portuguese = 1, Spanish = 2, English = 3 };

// The languages the windows carry texts in.
constexpr bool isKnown(Language language) {
    return language >= Language::Portuguese && language <= Language::English;
}

// One text in the three languages; Portuguese is the design text and stands for the others.
struct Translation {
    const char* portuguese;
    const char* spanish;
    const char* english;

    constexpr const char* in(Language language) const {
        switch (language) {
        case Language::Spanish:
            return spanish;
        case Language::English:
            return english;
        default:
            return portuguese;
        }
    }
};

} // namespace fin081
