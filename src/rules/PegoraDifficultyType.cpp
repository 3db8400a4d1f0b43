// Lookup of difficulty levels by code.
#include "rules/PegoraDifficultyType.h"

const PegoraDifficultyType* PegoraDifficultyType::GetTypeFromCode(std::string_view pDiffCode) {
    for (const PegoraDifficultyType* diff : values) {
        if (diff->diffCode == pDiffCode) {
            return diff;
        }
    }
    return nullptr;
}
