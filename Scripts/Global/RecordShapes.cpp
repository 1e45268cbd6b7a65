/*
 * Builds each record afresh on every call and returns it by value, with the material counts coming
 * from zero_materials: the run nests them under rewardsData, while the end-of-run rewards hold
 * them at the top level beside their own keys.
 */
#include "Scripts/Global/RecordShapes.h"

#include "Scripts/Global/GameIds.h"

using dl::Record;

Record base_battle_data() {
    Record r = Record::object();
    r["taskSource"] = "4003";
    r["taskIdx"] = -1;
    r["currentBattleSceneIdx"] = 0;
    r["statisticData"] = Record{{"battleNum", 0}};
    r["dew"] = 0;
    r["roleList"] = Record::array();
    r["mapData"] = Record::array();
    r["mapInitSacredData"] = Record::object();
    r["bossData"] = Record::array();
    r["bagData"] = Record::array();
    r["sacredPool"] = Record::array();
    r["battleSacredPerpetualData"] = Record::object();
    r["rewardsData"] = zero_materials();
    return r;
}

Record empty_battle_end_rewards() {
    Record r = zero_materials();
    r["map"] = 0;
    r["advMedalNum"] = 0;
    r["blessMedalNum"] = 0;
    r["sacred"] = Record::array();
    return r;
}
