#pragma once

#include <memory>

class EcardCourseSettings;
class clsEcardTagData;
class clsMainData;
class clsRunnerData;

// Which runner a card read belongs to when several runners hold its card
// number (rental cards, runners in more than one race): the one whose start
// lies closest before the card's activation and whose read checks best.
class clsEcardIDSelector {
public:
    // Both are borrowed and must outlive the selector.
    clsEcardIDSelector(const clsMainData& mainData, const EcardCourseSettings& settings);

    // The chosen runner, or nullptr when no holder scores below 300.
    void SelectByEcardDatabase(const clsEcardTagData& tagData, std::shared_ptr<clsRunnerData>& selectedRunner) const;

private:
    const clsMainData& m_mainData;
    const EcardCourseSettings& m_settings;
};
