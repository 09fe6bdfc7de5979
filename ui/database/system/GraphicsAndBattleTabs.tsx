// Graphics: the title and system pictures of the engine. Battle Test: the troop and the party.
import { useTranslation } from "react-i18next";
import { isRecord } from "../../foundation/model";
import { AssetField } from "../../foundation/assets";
import { FormSection } from "../fields/FormSection";
import { NumberField } from "../fields/NumberField";
import { shownText } from "../fields/fieldValues";
import { AddButton, RemoveButton } from "../kit/buttons";
import { systemShowsKey } from "../model/engineClasses";
import { addTestBattler, removeTestBattler } from "./systemEdits";
import { graphicFields } from "./systemModel";
import type { SystemTabProps } from "./tabProps";

export function GraphicsTab({ plain, edit, engineType, projectPath }: SystemTabProps) {
  const { t } = useTranslation();
  return (
    <FormSection title={t("systemSettings.systemGraphics")}>
      {graphicFields(engineType)
        .filter((field) => systemShowsKey(engineType, plain, field.key))
        .map((field) => (
          <AssetField
            key={field.key}
            label={t(field.label)}
            value={shownText(plain[field.key])}
            assetType={field.assetType}
            subDirs={field.subDirs}
            projectPath={projectPath}
            engineType={engineType}
            onChange={(name) => edit((s) => s.setRoot(field.key, name))}
          />
        ))}
    </FormSection>
  );
}

export function BattleTestTab({ plain, edit }: SystemTabProps) {
  const { t } = useTranslation();
  const battlers = Array.isArray(plain.test_battlers) ? plain.test_battlers : [];
  return (
    <FormSection title={t("systemSettings.battleTest")} testId="battle-test">
      <NumberField
        label={t("systemSettings.battleTestTroop")}
        value={plain.test_troop_id}
        fallback={1}
        min={1}
        onValue={(v) => edit((s) => s.setRoot("test_troop_id", v))}
        testId="system-test_troop_id"
      />
      <div className="flex items-end">
        <AddButton onClick={() => edit(addTestBattler)} testId="add-battler">
          {t("systemSettings.addBattler")}
        </AddButton>
      </div>
      <div className="flex flex-col gap-2 md:col-span-2">
        <h4 className="text-xs font-bold">{t("systemSettings.battleTestParty")}</h4>
        {battlers.length === 0 && <p className="text-xs text-slate-500 italic">{t("systemSettings.noPartyMembers")}</p>}
        {battlers.map((battler, index) => {
          const stored = isRecord(battler) ? battler : {};
          return (
            <div key={index} className="flex items-end gap-3" data-testid="test-battler">
              <span className="pb-2 font-mono text-xs font-bold text-amber-600">#{index + 1}</span>
              <div className="w-32">
                <NumberField
                  label={t("systemSettings.actorId")}
                  value={stored.actor_id}
                  fallback={1}
                  min={1}
                  onValue={(v) => edit((s) => s.setListEntry("test_battlers", index, "actor_id", v))}
                />
              </div>
              <div className="w-32">
                <NumberField
                  label={t("systemSettings.level")}
                  value={stored.level}
                  fallback={1}
                  min={1}
                  max={99}
                  onValue={(v) => edit((s) => s.setListEntry("test_battlers", index, "level", v))}
                />
              </div>
              <RemoveButton
                title={t("systemSettings.removeMember")}
                onClick={() => edit((s) => removeTestBattler(s, index))}
              />
            </div>
          );
        })}
      </div>
    </FormSection>
  );
}
