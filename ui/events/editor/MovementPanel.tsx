// The page's autonomous movement: type, speed and frequency, and for a custom route its preview
// and the route editor.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { defaultMoveRoute } from "../../map";
import { ChoiceField, SMALL_BUTTON_CLASS } from "../fields/FormFields";
import { InfoTooltip } from "../list/InfoTooltip";
import { MoveRouteEditor } from "../routes/MoveRouteEditor";
import { frequencyChoices, speedChoices } from "../routes/rateChoices";
import { RoutePreview } from "../routes/RoutePreview";
import { isRecord, type CommandContext, type PlainRecord } from "../../foundation/model";
import { PANEL_CLASS, PANEL_TITLE_CLASS } from "./panelStyles";

export interface MovementPanelProps {
  page: PlainRecord;
  context: CommandContext;
  isWide: boolean;
  onChange: (fields: PlainRecord) => void;
}

const MOVE_TYPES = ["moveTypeFixed", "moveTypeRandom", "moveTypeApproach", "moveTypeCustom"] as const;

/** A choice's stored value, else the default (also for values that are no numbers). */
function numberElse(value: unknown, fallback: number): unknown {
  return value === undefined || value === null ? fallback : value;
}

export function MovementPanel({ page, context, isWide, onChange }: MovementPanelProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);
  const moveType = numberElse(page.move_type, 0);
  const route = page.move_route ?? defaultMoveRoute();
  const flags = isRecord(route) ? route : {};
  const yesNo = (value: unknown) => (value ? t("common.yes") : t("common.no"));

  return (
    <section className={PANEL_CLASS}>
      <h3 className={PANEL_TITLE_CLASS}>{t("eventEditor.autonomousMovement")}</h3>
      <div className="mt-2 grid grid-cols-3 gap-2">
        <div className="flex items-end gap-1">
          <ChoiceField
            className="flex-1"
            label={t("eventEditor.moveType")}
            value={moveType}
            options={MOVE_TYPES.map((key, value) => ({ value, label: t(`eventEditor.${key}`) }))}
            onChange={(value) => onChange({ move_type: value })}
          />
          {isWide && typeof moveType === "number" && moveType > 0 && (
            <InfoTooltip
              className="mb-2.5"
              title={t("eventEditor.wideEventMoveWarningTitle")}
              description={t("eventEditor.wideEventMoveWarningDesc")}
            />
          )}
        </div>
        <ChoiceField
          label={t("eventEditor.moveSpeed")}
          value={numberElse(page.move_speed, 3)}
          options={speedChoices(context.engineType).map(({ value, labelKey }) => ({ value, label: t(labelKey) }))}
          onChange={(value) => onChange({ move_speed: value })}
        />
        <ChoiceField
          label={t("eventEditor.moveFrequency")}
          value={numberElse(page.move_frequency, 3)}
          options={frequencyChoices(context.engineType).map(({ value, labelKey }) => ({ value, label: t(labelKey) }))}
          onChange={(value) => onChange({ move_frequency: value })}
        />
      </div>
      {moveType === 3 && (
        <div className="mt-3">
          <div className="mb-1 flex items-center gap-2">
            <span className="text-xs font-bold text-slate-700 dark:text-slate-200">
              {t("eventEditor.movementRoute")}
            </span>
            <span className="flex-1" />
            <button type="button" className={SMALL_BUTTON_CLASS} onClick={() => setEditing(true)}>
              {t("eventEditor.editRouteBtn")}
            </button>
          </div>
          <RoutePreview route={route} context={context} onOpen={() => setEditing(true)} />
          <div className="mt-1 flex gap-4 text-[11px] text-slate-500">
            <span>
              {t("moveRoute.repeatAction")}: {yesNo(flags.repeat !== false)}
            </span>
            <span>
              {t("moveRoute.skipCannotMove")}: {yesNo(flags.skippable)}
            </span>
          </div>
        </div>
      )}
      {editing && (
        <MoveRouteEditor
          route={route}
          context={context}
          targetName={t("moveRoute.targetAutonomous")}
          onSave={(move_route) => {
            onChange({ move_route });
            setEditing(false);
          }}
          onClose={() => setEditing(false)}
        />
      )}
    </section>
  );
}
