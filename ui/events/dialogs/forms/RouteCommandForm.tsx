// Set Movement Route: the moving character, the route (edited in the move-route editor) shown as
// its steps, and its flags.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { defaultMoveRoute } from "../../../map";
import { shapeEngine } from "../../catalogue/parameterShapes";
import { ChoiceField, LABEL_CLASS, NumberField, SMALL_BUTTON_CLASS } from "../../fields/FormFields";
import { integerOr, or } from "../../fields/formValues";
import { MoveRouteEditor } from "../../routes/MoveRouteEditor";
import { RoutePreview } from "../../routes/RoutePreview";
import { isRecord } from "../../../foundation/model";
import type { FormProps } from "./formParts";

function targetChoice(p0: unknown): unknown {
  return typeof p0 === "number" ? (p0 <= 0 ? p0 : 1) : p0;
}

export function RouteCommandForm({ p, set, context, engineType }: FormProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);
  const route = or(p[1], defaultMoveRoute());
  const shown = isRecord(route) ? route : {};
  const target = p[0];
  const targetName =
    target === -1
      ? t("moveRoute.targetPlayer")
      : target === 0
        ? t("moveRoute.targetThisEvent")
        : t("moveRoute.targetEventNumber", { id: String(target) });
  const yesNo = (value: boolean) => (value ? t("common.yes") : t("common.no"));
  const flag = (label: string, value: boolean) => (
    <span>
      {label}: <strong>{yesNo(value)}</strong>
    </span>
  );

  return (
    <div className="space-y-3">
      <div className="grid grid-cols-2 gap-3">
        <ChoiceField
          label={t("commandEdit.characterTarget")}
          value={targetChoice(target)}
          options={[
            { value: -1, label: t("commandEdit.targetPlayer") },
            { value: 0, label: t("commandEdit.targetThisEvent") },
            { value: 1, label: t("commandEdit.targetCustomEvent") },
          ]}
          onChange={(value) => set([0, value])}
        />
        {typeof target === "number" && target > 0 && (
          <NumberField
            label={t("commandEdit.eventId")}
            min={1}
            value={target}
            onText={(text) => set([0, integerOr(text, 1)])}
          />
        )}
      </div>
      <div className="flex items-center gap-2">
        <span className={`${LABEL_CLASS} mb-0 flex-1`}>{t("commandEdit.routeConfig")}</span>
        <button type="button" className={SMALL_BUTTON_CLASS} onClick={() => setEditing(true)}>
          {t("commandEdit.editRoute")}
        </button>
      </div>
      <RoutePreview route={route} context={context} onOpen={() => setEditing(true)} />
      <div className="flex flex-wrap gap-4 text-xs text-slate-600 dark:text-slate-300">
        {flag(t("moveRoute.repeatAction"), Boolean(shown.repeat))}
        {flag(t("moveRoute.skipCannotMove"), Boolean(shown.skippable))}
        {/* A missing wait is no wait in the game; XP's routes have none. */}
        {shapeEngine(engineType) !== "xp" && flag(t("moveRoute.waitForCompletion"), Boolean(shown.wait))}
      </div>
      {editing && (
        <MoveRouteEditor
          route={route}
          context={context}
          isEventCommand
          targetName={targetName}
          onSave={(edited) => {
            set([1, edited]);
            setEditing(false);
          }}
          onClose={() => setEditing(false)}
        />
      )}
    </div>
  );
}
