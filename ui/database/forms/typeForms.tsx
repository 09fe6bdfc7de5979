// The form of each database type. Types without an entry show the frame alone.
import type { ComponentType } from "react";
import type { ClassTab } from "../model/engineClasses";
import { TABLE_SECTIONS } from "../model/formTables";
import { AnimationForm } from "./animations/AnimationForm";
import type { TypeFormProps } from "./formContract";
import { SectionsForm } from "./SectionsForm";
import { TilesetForm } from "./tilesets/TilesetForm";
import { TroopForm } from "./troops/TroopForm";
import type { DatabaseTab } from "../model/databaseTabs";

function tableForm(name: string, tab: ClassTab): ComponentType<TypeFormProps> {
  const Form = (props: TypeFormProps) => <SectionsForm tab={tab} sections={TABLE_SECTIONS[tab]} form={props} />;
  Form.displayName = name;
  return Form;
}

const ActorForm = tableForm("ActorForm", "Actors");
const ClassForm = tableForm("ClassForm", "Classes");
const SkillForm = tableForm("SkillForm", "Skills");
const ItemForm = tableForm("ItemForm", "Items");
const WeaponForm = tableForm("WeaponForm", "Weapons");
const ArmorForm = tableForm("ArmorForm", "Armors");
const EnemyForm = tableForm("EnemyForm", "Enemies");
const StateForm = tableForm("StateForm", "States");

export const TYPE_FORMS: Partial<Record<DatabaseTab, ComponentType<TypeFormProps>>> = {
  Actors: ActorForm,
  Classes: ClassForm,
  Skills: SkillForm,
  Items: ItemForm,
  Weapons: WeaponForm,
  Armors: ArmorForm,
  Enemies: EnemyForm,
  States: StateForm,
  Troops: TroopForm,
  Animations: AnimationForm,
  Tilesets: TilesetForm,
};
