// Starting Setup: the player's start, the party, and the vehicles' starts and music.
import { useTranslation } from "react-i18next";
import { FormSection } from "../fields/FormSection";
import { NumberField } from "../fields/NumberField";
import { AddButton, RemoveButton } from "../kit/buttons";
import { isRecord } from "../../foundation/model";
import { SoundField } from "./SoundField";
import type { SystemTabProps } from "./tabProps";

const VEHICLES = ["boat", "ship", "airship"] as const;

export function StartingTab(props: SystemTabProps) {
  const { t } = useTranslation();
  const { plain, edit } = props;
  const party = Array.isArray(plain.party_members) ? plain.party_members : [];
  const setParty = (list: unknown[]) => edit((s) => s.setRoot("party_members", list));
  const start = (key: string, label: string, fallback: number, min: number) => (
    <NumberField
      label={t(label)}
      value={plain[key]}
      fallback={fallback}
      min={min}
      onValue={(v) => edit((s) => s.setRoot(key, v))}
      testId={`system-${key}`}
    />
  );
  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("systemSettings.startPosition")}>
        {start("start_map_id", "systemSettings.startMapId", 1, 1)}
        {start("start_x", "systemSettings.startX", 0, 0)}
        {start("start_y", "systemSettings.startY", 0, 0)}
      </FormSection>
      <FormSection title={t("systemSettings.startingParty")} testId="starting-party">
        <div className="flex flex-col gap-2 md:col-span-2">
          <div>
            <AddButton onClick={() => setParty([...party, 1])}>{t("systemSettings.addPartyMember")}</AddButton>
          </div>
          {party.length === 0 && <p className="text-xs text-slate-500 italic">{t("systemSettings.noPartyMembers")}</p>}
          {party.map((actor, index) => (
            <div key={index} className="flex items-end gap-3" data-testid="party-member">
              <span className="pb-2 font-mono text-xs font-bold text-amber-600">#{index + 1}</span>
              <div className="w-32">
                <NumberField
                  label={t("systemSettings.actorId")}
                  value={actor}
                  fallback={1}
                  min={1}
                  onValue={(v) => setParty(party.map((old, i) => (i === index ? v : old)))}
                />
              </div>
              <RemoveButton
                title={t("systemSettings.removeMember")}
                onClick={() => setParty(party.filter((_, i) => i !== index))}
              />
            </div>
          ))}
        </div>
      </FormSection>
      {props.engineType !== "xp" && (
        <FormSection title={t("systemSettings.vehicles")}>
          {VEHICLES.map((vehicle) => (
            <VehicleCard key={vehicle} vehicle={vehicle} {...props} />
          ))}
        </FormSection>
      )}
    </div>
  );
}

function VehicleCard({ vehicle, plain, edit, projectPath }: SystemTabProps & { vehicle: (typeof VEHICLES)[number] }) {
  const { t } = useTranslation();
  const stored = isRecord(plain[vehicle]) ? plain[vehicle] : {};
  const field = (key: string, label: string) => (
    <NumberField
      label={t(label)}
      value={stored[key]}
      fallback={0}
      min={0}
      onValue={(v) => edit((s) => s.setNested(vehicle, key, v))}
      testId={`${vehicle}-${key}`}
    />
  );
  return (
    <div
      className="flex flex-col gap-2 rounded-lg border border-slate-200 p-3 md:col-span-2 dark:border-white/10"
      data-testid={`vehicle-${vehicle}`}
    >
      <h4 className="text-xs font-bold">{t(`systemSettings.${vehicle}`)}</h4>
      <div className="grid grid-cols-3 gap-2">
        {field("start_map_id", "systemSettings.mapId")}
        {field("start_x", "systemSettings.coordX")}
        {field("start_y", "systemSettings.coordY")}
      </div>
      <SoundField
        label={t("systemSettings.vehicleBgm")}
        value={stored.bgm}
        assetType="bgm"
        projectPath={projectPath}
        onChoose={(choice) => edit((s) => s.setSound("bgm", choice, vehicle))}
      />
    </div>
  );
}
