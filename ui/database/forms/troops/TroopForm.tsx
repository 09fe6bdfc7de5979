// The Troops tab's form: the members with their positions and flags, and the battle pages.
import { useTranslation } from "react-i18next";
import { Toggle } from "../../../foundation/controls";
import { FormSection } from "../../fields/FormSection";
import { NumberField } from "../../fields/NumberField";
import { OtherPropertyField } from "../../fields/OtherPropertyField";
import { AddButton, RemoveButton } from "../../kit/buttons";
import type { OtherValue } from "../../model/formKeys";
import type { TypeFormProps } from "../formContract";
import {
  memberField,
  memberOtherEntries,
  membersOf,
  pageCommandCounts,
  showsImmortal,
  withAddedMember,
  withMemberValue,
  withoutMember,
  type MemberKey,
} from "./troopModel";

export function TroopForm({ item, onChange, engineType }: TypeFormProps) {
  const { t } = useTranslation();
  const members = membersOf(item);
  const setMembers = (list: unknown[]) => onChange("members", list);
  const set = (index: number, key: MemberKey, value: unknown) =>
    setMembers(withMemberValue(engineType, members, index, key, value));
  const counts = pageCommandCounts(item);

  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("database.troopMembers")} testId="troop-members">
        <div className="flex flex-col gap-2 md:col-span-2">
          <div>
            <AddButton onClick={() => setMembers(withAddedMember(engineType, members))} testId="troop-add-member">
              {t("database.addMember")}
            </AddButton>
          </div>
          {members.length === 0 && <p className="text-xs text-slate-500 italic">{t("database.noMembers")}</p>}
          {members.map((member, index) => (
            <div
              // Members have no id: their place names them.
              key={index}
              data-testid="troop-member"
              className="flex flex-wrap items-end gap-3 rounded-lg border border-slate-200 p-3 dark:border-white/10"
            >
              <span className="pb-2 font-mono text-xs font-bold text-amber-600">
                {t("database.memberNumber", { index: index + 1 })}
              </span>
              <div className="w-28">
                <NumberField
                  label={t("database.enemyId")}
                  value={memberField(member, "enemy_id")}
                  fallback={1}
                  min={1}
                  onValue={(v) => set(index, "enemy_id", v)}
                />
              </div>
              <div className="w-28">
                <NumberField
                  label={t("database.coordX")}
                  value={memberField(member, "x")}
                  fallback={0}
                  onValue={(v) => set(index, "x", v)}
                />
              </div>
              <div className="w-28">
                <NumberField
                  label={t("database.coordY")}
                  value={memberField(member, "y")}
                  fallback={0}
                  onValue={(v) => set(index, "y", v)}
                />
              </div>
              <Toggle
                title={t("database.hidden")}
                checked={memberField(member, "hidden") === true}
                onChange={(v) => set(index, "hidden", v)}
              />
              {showsImmortal(engineType) && (
                <Toggle
                  title={t("database.immortal")}
                  checked={memberField(member, "immortal") === true}
                  onChange={(v) => set(index, "immortal", v)}
                />
              )}
              <MemberOtherProperties
                entries={memberOtherEntries(engineType, member)}
                onChange={(key, v) => set(index, key, v)}
              />
              <RemoveButton
                title={t("systemSettings.removeMember")}
                onClick={() => setMembers(withoutMember(members, index))}
              />
            </div>
          ))}
        </div>
      </FormSection>
      <FormSection title={t("database.battlePages")} testId="troop-pages">
        {counts.map((count, index) => (
          <div
            key={index}
            className="flex items-center justify-between rounded-lg border border-slate-200 px-3 py-2 text-xs dark:border-white/10"
          >
            <span className="font-bold">{t("database.pageNumber", { page: index + 1 })}</span>
            <span className="text-slate-500">{t("commonEvents.commandsCount", { count })}</span>
          </div>
        ))}
      </FormSection>
    </div>
  );
}

interface MemberOtherPropertiesProps {
  entries: [string, OtherValue][];
  onChange: (key: string, value: OtherValue) => void;
}

/** The member's keys that the engine's members do not store, as an earlier version may have written them. */
function MemberOtherProperties({ entries, onChange }: MemberOtherPropertiesProps) {
  const { t } = useTranslation();
  if (entries.length === 0) return null;
  return (
    <div className="flex flex-wrap items-end gap-3" data-testid="member-other-properties">
      <span className="pb-2 text-[10px] font-bold tracking-wide text-slate-500 uppercase">
        {t("database.otherProperties")}
      </span>
      {entries.map(([key, value]) => (
        <OtherPropertyField
          key={key}
          name={key}
          value={value}
          testId={`member-other-${key}`}
          onChange={(next) => onChange(key, next)}
        />
      ))}
    </div>
  );
}
